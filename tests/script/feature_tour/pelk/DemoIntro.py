"""The intro movie: Intro.swf, written at build time by swftool from
tests/script/feature_tour/movies/intro.txt and kept as a plain file beside the engine, plays in a Flash
page in the panel below the badge. It starts with the title screen, plays
once and holds its last frame; the I key plays it again.

The movie advances by display frame (TICK_MS per frame at the movie's 30
frames per second), like the other animations, so a capture of frame N
shows the same picture whichever renderer drew it."""
import DDraw

MOVIE = "Intro"
PANEL = (90, 434)              # top-left corner on the 800 x 600 frame
SIZE = (160, 120)              # the 400 x 300 movie shown whole ("showAll")
SPEED = 0.03                   # movie frames per millisecond: 30 per second
TICK_MS = 16                   # movie time per display frame
VK_I = 0x49

_state = {"page": None}


def start():
    """Opens the movie; without Intro.swf the demo simply has no intro."""
    try:
        page = DDraw.SwfPageNew(MOVIE, SIZE[0], SIZE[1], fSpeed=SPEED, bLooped=False)
    except ValueError:
        print("Brackenfold demo: no intro movie (%s.swf)" % MOVIE)
        return
    page.Play(False, 0)
    _state["page"] = page


def stop():
    """Releases the movie."""
    if _state["page"] is not None:
        _state["page"].Free()
        _state["page"] = None


def render():
    """Steps the movie one display frame and draws it over the title."""
    page = _state["page"]
    if page is None:
        return
    page.Cycle(TICK_MS)
    page.Render(PANEL[0], PANEL[1], DDraw.OModeAlpha)


def on_key(vkey, down):
    if vkey == VK_I and down and _state["page"] is not None:
        _state["page"].Play(False, 0)
