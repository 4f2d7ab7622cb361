"""Every text the player reads comes from the string table (strings.txt
beside the game folder, built into strings.bin). The language is chosen in
the title menu and kept in the settings store as "Language"."""
import os

import App
import StrHost

SETTING = "Language"


def T(key):
    """The text of `key` in the current language (the key itself when the
    table lacks it, so a missing text shows up on screen, not as a crash)."""
    return StrHost.StrGet(key, key)


def languages():
    """The names of the string table's languages, in table order ("Eng" first)."""
    return [StrHost.LangNameGet(i) for i in range(StrHost.LangNumb())]


def current():
    return StrHost.LangCurrNameGet()


def select(name, remember=True):
    """Switches every text to language `name`; remembered for the next start."""
    if name not in languages():
        name = languages()[0]
    StrHost.LangIdSet(name)
    if remember:
        App.RCfgStrSet(SETTING, name)


def select_saved():
    """The language of the last run (PELK_LANG overrides it, for tests)."""
    select(os.environ.get("PELK_LANG") or App.RCfgStrGet(SETTING, "Eng"), remember=False)


def select_next():
    names = languages()
    select(names[(names.index(current()) + 1) % len(names)])
