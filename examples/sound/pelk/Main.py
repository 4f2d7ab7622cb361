"""Sound and music: a sample buffer played on keys (panned by the mouse),
a streamed loop and tracker music with its speed and volume.

Run: BRACKENFOLD_DATA=examples/sound build/brackenfold
Keys: Space plays the click, M starts or stops the music, H the hum,
Up/Down change the music's speed."""
import App
import DDraw
import DSound
import SoundMod

App.GfxInit(0)
App.SndInit()                                            # opens the sound device
font = DDraw.PageNew("Font")
click = DSound.BuffMake("Click", 8, DSound.VolTypeSnd)   # Click.ogg, up to 8 voices
hum = DSound.StreamMake("Hum", DSound.VolTypeMus)        # streamed from the storage
song = SoundMod.ModType("Song")                          # Song.xm (tracker music)
state = {"music": True, "hum": False, "speed": 1.0, "pan": 0.5, "plays": 0}
song.Start(True, 0.8)                                    # looped, at 80 % volume


def update(step):
    pass


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(24, 20, 48))
    lines = ("Space: click (panned by the pointer)   M: music   H: hum   Up/Down: speed",
             "music %s at speed %.1f" % ("on" if state["music"] else "off", state["speed"]),
             "hum %s" % ("on" if state["hum"] else "off"),
             "clicks played: %d" % state["plays"],
             "effects volume %d of %d" % (DSound.VolGet(DSound.VolTypeSnd), DSound.VolMaxGet()))
    for i, line in enumerate(lines):
        font.TextOutLeft(line, 30, 60 + i * 34, DDraw.OModeColorMultAlpha, DDraw.RGB(230, 230, 255))
    x = int(state["pan"] * 760)
    DDraw.RectFill(x, 500, x + 40, 540, DDraw.RGB(255, 214, 96))


def key(vkey, down):
    if not down:
        return
    if vkey == App.VK_ESCAPE:
        App.CycleStop()
    elif vkey == App.VK_SPACE:
        # Left and right levels 0..1 from the pointer's place.
        click.PlayPan(1.0 - state["pan"], state["pan"])
        state["plays"] += 1
    elif vkey == App.CtrlCharToVKey("m"):
        state["music"] = not state["music"]
        song.UnPause() if state["music"] else song.Pause()
    elif vkey == App.CtrlCharToVKey("h"):
        state["hum"] = not state["hum"]
        hum.Play(True) if state["hum"] else hum.Stop()
    elif vkey in (App.VK_UP, App.VK_DOWN):
        step = 0.1 if vkey == App.VK_UP else -0.1
        state["speed"] = min(max(state["speed"] + step, 0.1), 4.0)
        song.SpeedSet(state["speed"])


def move(x, y):
    state["pan"] = min(max(x / 800.0, 0.0), 1.0)


App.CycleRun(update, render, key, None, move)
