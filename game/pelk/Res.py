"""The game's pages, fonts and sounds, loaded once at start.

Sprites share one page ("Tiles", drawn by artgen from game/art/tiles.txt):
frame names are the tiles' names, and `frame(name)` / `anim(prefix)` give
frame numbers and animations for the world objects. Sounds are optional:
without a sound device every `play` does nothing.

The fonts are made at run time (DDraw.FontNew), so they draw every letter
of every language in the string table (Polish ą, ę, ł, ż...): the bold ones
from the storage's Fonts/PelkBold.ttf, the body text from the engine's
built-in face. Their outlines and the title's shadow are baked into the
glyphs. `text` places a line by its baseline, like the fonts fonttool
makes; a run-time font's pen is the top of the line, so each font's
ascent is measured once and taken off."""
import App
import DDraw
import DSound
import SoundMod

WHITE = DDraw.RGB(255, 255, 255)
GOLD = DDraw.RGB(255, 214, 96)
PALE = DDraw.RGB(200, 214, 240)
DIM = DDraw.RGB(130, 136, 170)
RED = DDraw.RGB(255, 96, 80)
GREEN = DDraw.RGB(120, 230, 140)
CYAN = DDraw.RGB(120, 230, 255)
TEXT = DDraw.OModeColorMultAlpha      # white glyphs tinted by the colour

EFFECTS = ("Menu", "Dig", "Gem", "Land", "Push", "Turn", "Open", "Death", "Complete", "Drip", "Hum")

BOLD = "Fonts/PelkBold.ttf"

tiles = None
title_font = menu_font = hud_font = text_font = small_font = None
title_back = None
_ascent = {}
_sounds = {}
_music = {}
_playing = None


def font(entry, size, outline=0.0, shadow=0):
    """A run-time font page; `entry` None is the engine's built-in face."""
    page = DDraw.FontNew(entry, size, outline, shadow, shadow)
    # "H" stands on the baseline: its glyph's bottom, less the outline
    # below it, is how far the baseline lies under the pen.
    bottom = page.TextCharInfoGet("H", 0, 0)[6]
    _ascent[page] = int(bottom - outline)
    return page


def load():
    global tiles, title_font, menu_font, hud_font, text_font, small_font, title_back
    tiles = DDraw.PageNew("Tiles")
    title_font = font(BOLD, 72, shadow=4)
    menu_font = font(BOLD, 30, outline=2)
    hud_font = font(BOLD, 20, outline=2)
    text_font = font(None, 17, outline=1)
    small_font = font(BOLD, 14, outline=1)
    title_back = DDraw.PageNew("TitleBack")
    App.SndInit()
    for name in EFFECTS:
        try:
            _sounds[name] = DSound.BuffMake(name, 4)
        except ValueError as e:
            print("Pelk: no sound %s (%s)" % (name, e))
    for name in ("Title", "Play"):
        song = SoundMod.ModType()
        if song.Open(name):
            _music[name] = song


def free():
    global _playing
    for thing in list(_sounds.values()) + list(_music.values()):
        thing.Free()
    _sounds.clear()
    _music.clear()
    _ascent.clear()
    _playing = None
    App.SndFInit()


def frame(name):
    return tiles.AnimIndGet(name)


def anim(prefix, count):
    """The animation of the frames prefix_0 .. prefix_(count - 1)."""
    return tiles.AnimMake(["%s_%d" % (prefix, i) for i in range(count)])


def play(name, speed=1.0):
    sound = _sounds.get(name)
    if sound is not None:
        sound.Play(speed)


def sound(name):
    """The sound buffer itself (for ambient sound lists), or None."""
    return _sounds.get(name)


def music(name):
    """Plays song `name` looped (the title's or the play's), stopping the other."""
    global _playing
    if _playing == name:
        return
    for key, song in _music.items():
        if key != name:
            song.Stop()
    song = _music.get(name)
    if song is not None:
        try:
            song.Start(True, 0.7, 0)
        except ValueError as e:
            print("Pelk: music %s does not play (%s)" % (name, e))
    _playing = name


def text(font, s, x, y, colour=WHITE, align="center"):
    """Draws a line of text with its baseline at y, tinted by colour;
    align: left, center or right."""
    y -= _ascent.get(font, 0)
    if align == "center":
        font.TextOutCenter(s, x, y, TEXT, colour)
    elif align == "left":
        font.TextOutLeft(s, x, y, TEXT, colour)
    else:
        font.TextOutRight(s, x, y, TEXT, colour)



def panel(left, top, right, bottom, alpha=0xD8):
    """A dark translucent panel with a thin light rim, behind menus and boxes."""
    DDraw.RectFill(left, top, right, bottom, DDraw.RGBA(10, 8, 24, alpha), DDraw.FModeAlpha)
    rim = DDraw.RGBA(120, 110, 170, 160)
    DDraw.RectFill(left, top, right, top + 2, rim, DDraw.FModeAlpha)
    DDraw.RectFill(left, bottom - 2, right, bottom, rim, DDraw.FModeAlpha)
    DDraw.RectFill(left, top + 2, left + 2, bottom - 2, rim, DDraw.FModeAlpha)
    DDraw.RectFill(right - 2, top + 2, right, bottom - 2, rim, DDraw.FModeAlpha)
