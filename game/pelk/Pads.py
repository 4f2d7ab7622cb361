"""Gamepads by name. The engine already feeds the first pad to the
joystick (d-pad and left stick as directions, A B X Y as its buttons), so
menus and play work with a pad through the joystick handlers; this module
adds what only a pad has: its name on the title, Start to pause (the pad
event handler, Scene.Switcher.pad) and a rumble when Pelk is hit."""
import App


def first():
    """The lowest pad number in use (the one that drives the joystick), or None."""
    for pad in range(App.PadNumbGet()):
        if App.PadNameGet(pad) is not None:
            return pad
    return None


def name():
    """The first pad's product name, or None without a pad."""
    pad = first()
    return None if pad is None else App.PadNameGet(pad)


def rumble(low, high, ms):
    """Shakes the first pad (strengths 0.0 .. 1.0); nothing without one."""
    pad = first()
    if pad is not None:
        App.PadRumbleSet(pad, low, high, ms)


def is_start(event, index, value):
    """True for a press of a pad's Start button."""
    return event == App.PadEventButton and index == App.PadButtonStart and value > 0
