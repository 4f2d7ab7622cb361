"""The engine clock at work: once per second of play (App.TimeGet, checked
with App.TimeIsPast) the demo says on stdout how many seconds and frames
have gone by. In a window that is real time at the display's pace;
headless it is real time too, or with BRACKENFOLD_FRAME_MS=N exactly N ms
per frame, so a virtual-time run prints after the same frame every time.

It prints instead of drawing so that the title's frames stay the same
picture in every run, whatever the clock reads."""
import App

_state = {"start": 0, "next": 0, "frames": 0, "seconds": 0}


def start():
    now = App.TimeGet()
    _state.update(start=now, next=now + 1000, frames=0, seconds=0)


def update():
    _state["frames"] += 1
    if App.TimeIsPast(_state["next"]):
        _state["seconds"] += 1
        _state["next"] += 1000
        print("Brackenfold demo: %d s of play in %d frames" % (_state["seconds"], _state["frames"]))
