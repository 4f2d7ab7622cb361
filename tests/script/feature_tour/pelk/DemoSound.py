"""The demo's sound: a click on every key press, music streamed from
Title.ogg on the title and the XM module Play.xm in play. Space or Enter
switches between the two. The effects and music levels are the player's
settings, which the sound device reads when it opens."""
import App
import DSound
import SoundMod

_click = None
_title = None
_song = None
state = None


def start():
    """Opens the sound device, loads the sounds and starts the title music."""
    global _click, _title, _song
    App.SndInit()
    _click = DSound.BuffMake("Click", 4)
    _title = DSound.StreamMake("Title")
    _song = SoundMod.ModType("Play")
    title()


def title():
    global state
    state = "title"
    _song.Stop()
    _title.Play(True)


def play():
    global state
    state = "play"
    _title.Stop()
    _song.Start(1)


def on_key(vkey, down):
    if not down or _click is None:
        return
    _click.Play()
    if vkey in (App.VK_SPACE, App.VK_RETURN):
        title() if state == "play" else play()


def stop():
    """Releases the sounds and closes the device."""
    global _click, _title, _song
    for thing in (_click, _title, _song):
        if thing is not None:
            thing.Free()
    _click = _title = _song = None
    App.SndFInit()
