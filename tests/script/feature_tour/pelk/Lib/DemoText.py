# Texts of the demo game, read from the string table in the current language.
import StrHost


def Text(key):
    """The text of `key`, or the key itself when the table lacks it."""
    return StrHost.StrGet(key, key)


def Greeting():
    return Text("StrGreeting")
