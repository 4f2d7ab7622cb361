// App functions of the high-score table (HScore*): the local table in the
// settings and the running game's counters, or, once a script has bound
// libHScoreDll.so with HScoreDll, that library. Names in the local table
// may be in any language (Latin-1 where it suffices, else UTF-8); the
// library takes Latin-1 only.
#include <cstdint>
#include <string>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "platform/paths.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/text.h"
#include "services/hscore.h"
#include "services/hscore_lib.h"

namespace script {

namespace {

// The local table is part of the host's settings, which HScoreNameSet saves after every rename.
app::Settings& Table() { return app::Host().settings; }

// The library's entry points while it is bound, else null (local mode).
const svc::HScoreLibApi* Lib() {
    // Checked on every call, so once HScoreDll binds the library, every function below switches to
    // it at its next call without further set-up.
    const svc::HScoreLibrary& lib = svc::TheHScoreLibrary();
    return lib.Loaded() ? &lib.Api() : nullptr;
}

// The running game's score and lives in local mode; the library keeps its own.
svc::GameCounters& Counters() { return svc::TheGameCounters(); }

// Sets the ValueError and returns null, so a caller can return its result directly. The row is
// printed signed, so 0xFFFFFFFF shows as -1.
PyObject* BadRow(uint32_t row) {
    return PyErr_Format(PyExc_ValueError, "not valid compl %i", static_cast<int32_t>(row));
}

PyObject* BadPlace(uint32_t place) {
    return PyErr_Format(PyExc_ValueError, "not valid pos %i", static_cast<int32_t>(place));
}

// Checks a row and a place against the table's counts (locally) or the
// library's; false with the exception set.
bool RecordValid(uint32_t row, uint32_t place) {
    // The row is checked before the place, so when both are out of range the error names the row.
    // The library's counts are read fresh on each call.
    const svc::HScoreLibApi* lib = Lib();
    const uint32_t rows = lib ? static_cast<uint32_t>(lib->rowsGet()) : Table().scoreRows;
    if (row >= rows) {
        BadRow(row);
        return false;
    }
    const uint32_t places = lib ? static_cast<uint32_t>(lib->placesGet()) : Table().scorePlaces;
    if (place >= places) {
        BadPlace(place);
        return false;
    }
    return true;
}

// A null name from the library reads as the empty string.
PyObject* NameText(const char* name) { return Latin1ToStr(name ? std::string_view(name) : std::string_view()); }

// The library's view of a record, copied at once.
PyObject* LibEntry(const svc::HScoreLibApi& lib, int32_t place, int32_t row) {
    // The name is converted first; on failure the exception is already set. The score goes through
    // uint32_t, so a library value of -1 becomes 4294967295 rather than a negative number.
    PyRef name(NameText(lib.nameGet(place, row)));
    if (!name) return nullptr;
    return Py_BuildValue("(Ok)", name.get(), static_cast<unsigned long>(static_cast<uint32_t>(lib.valGet(place, row))));
}

// A player name argument: Latin-1 when it fits (a bytes object is taken as
// Latin-1 as it always was), otherwise its UTF-8 bytes.
struct PlayerName {
    // The name's bytes, Latin-1 or UTF-8 as the flag below says.
    std::string text;
    bool utf8 = false;
    // The name for the library, which takes Latin-1: characters beyond it
    // become '?'.
    std::string Latin1() const { return utf8 ? svc::HScoreNameLatin1(text) : text; }
};

// Follows the "O&" convention: 1 on success, 0 with the exception set. A str whose widest
// character fits in one byte (for example "Zoë", 0xEB) takes the Latin-1 route; one with any wider
// character (Greek, Japanese) keeps its UTF-8 bytes.
int PlayerNameParse(PyObject* o, PlayerName* out, bool nulAllowed) {
    if (PyUnicode_Check(o) && PyUnicode_MAX_CHAR_VALUE(o) > 0xFF) {
        Py_ssize_t size = 0;
        const char* bytes = PyUnicode_AsUTF8AndSize(o, &size);
        // Fails for a str that cannot be encoded as UTF-8, such as one holding a lone surrogate.
        if (!bytes) return 0;
        out->text.assign(bytes, static_cast<size_t>(size));
        out->utf8 = true;
        if (!nulAllowed && out->text.find('\0') != std::string::npos) {
            PyErr_SetString(PyExc_ValueError, "embedded null character");
            return 0;
        }
        return 1;
    }
    out->utf8 = false;
    return nulAllowed ? Latin1Arg(o, &out->text) : Latin1NameArg(o, &out->text);
}

// "O&" converters: names used as C strings, and the record name (which may
// hold a NUL; the name then ends there).
int PlayerNameArg(PyObject* o, void* target) { return PlayerNameParse(o, static_cast<PlayerName*>(target), false); }
// Used only by HScoreNameSet; every other name argument goes through PlayerNameArg.
int RecordNameArg(PyObject* o, void* target) { return PlayerNameParse(o, static_cast<PlayerName*>(target), true); }

// Local entries carry their own encoding flag; damaged UTF-8 bytes decode with replacement
// characters instead of raising.
PyObject* EntryName(const svc::ScoreEntry& e) {
    if (e.utf8) return PyUnicode_DecodeUTF8(e.name.data(), static_cast<Py_ssize_t>(e.name.size()), "replace");
    return Latin1ToStr(e.name);
}

// An optional name argument: null when it was not given.
struct OptionalName {
    std::string text;
    bool given = false;
    // Null when the name was left out, which the library's calls receive.
    const char* CStr() const { return given ? text.c_str() : nullptr; }
};

// With an optional "O" format, the object stays null when the argument is left out, and that
// leaves `given` false.
bool ParseOptionalName(PyObject* args, ArgFormat format, OptionalName* out) {
    PyObject* name = nullptr;
    if (!ParseArgs(args, format, &name)) return false;
    if (!name) return true;
    out->given = true;
    return Latin1NameArg(name, &out->text) != 0;
}

// A 32-bit counter argument from a fast call; wider values wrap.
bool CounterArg(PyObject* const* args, Py_ssize_t nargs, ArgFormat format, uint32_t* out) {
    // The value is parsed as a long and cut to 32 bits: -1 becomes 0xFFFFFFFF, which the wrapping
    // Add turns into a decrement by one.
    long v = 0;
    if (!ParseArgs(args, nargs, format, &v)) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

PyObject* HScoreDll(PyObject*, PyObject*) {
    // The library is looked for in the executable's folder.
    return PyBool_FromLong(svc::TheHScoreLibrary().Load(app::Host().exeDir));
}

PyObject* HScoreEnsure(PyObject*, PyObject* args) {
    // Parsed with "k", which does not check the range, so a negative count arrives as a huge value
    // and fails the size check below.
    unsigned long rows = 0, places = 0;
    PlayerName name;
    if (!ParseArgs(args, "kkO&:HScoreEnsure", &rows, &places, PlayerNameArg, &name)) return nullptr;
    // The table keeps its counts in one byte each.
    if (rows > svc::kHScoreMaxCount || places > svc::kHScoreMaxCount) {
        PyErr_SetString(PyExc_ValueError, "not valid hscore size");
        return nullptr;
    }
    if (const svc::HScoreLibApi* lib = Lib()) {
        // The library takes places before rows, the reverse of the script's order.
        lib->init(static_cast<int32_t>(places), static_cast<int32_t>(rows), name.Latin1().c_str());
    } else {
        // Locally the name keeps its full text and encoding; only the library gets the Latin-1
        // form.
        svc::HScoreEnsure(&Table(), static_cast<uint32_t>(rows), static_cast<uint32_t>(places), name.text,
                          name.utf8);
    }
    Py_RETURN_NONE;
}

PyObject* HScoreClear(PyObject*, PyObject* args) {
    PlayerName name;
    if (!ParseArgs(args, "O&:HScoreClear", PlayerNameArg, &name)) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) {
        lib->clear(name.Latin1().c_str());
    } else {
        svc::HScoreClear(&Table(), name.text, name.utf8);
    }
    Py_RETURN_NONE;
}

PyObject* HScoreGet(PyObject*, PyObject* args) {
    unsigned long rowArg = 0;
    if (!ParseArgs(args, "k:HScoreGet", &rowArg)) return nullptr;
    // Wider row values are cut to 32 bits before any check.
    const uint32_t row = static_cast<uint32_t>(rowArg);
    const svc::HScoreLibApi* lib = Lib();
    // Only the local table's row is checked here; with the library the row goes to it unchecked.
    if (!lib && !svc::HScoreRowValid(Table(), row)) return BadRow(row);
    // With the library, the place count it reports is passed through HScoreLibPlacesBound before
    // the loop uses it.
    const int32_t places =
        lib ? static_cast<int32_t>(svc::HScoreLibPlacesBound(lib->placesGet())) : Table().scorePlaces;
    PyRef list(PyList_New(0));
    if (!list) return nullptr;
    // Places run from 0 upward, so the list is best first.
    for (int32_t k = 0; k < places; ++k) {
        PyRef entry;
        if (lib) {
            entry.reset(LibEntry(*lib, k, static_cast<int32_t>(row)));
        } else {
            const svc::ScoreEntry e = svc::HScoreRecord(Table(), row, static_cast<uint32_t>(k));
            PyRef name(EntryName(e));
            // When the name cannot be built, the entry stays null and the check below returns with
            // that exception set.
            if (name) entry.reset(Py_BuildValue("(Ok)", name.get(), static_cast<unsigned long>(e.score)));
        }
        // On any failure the partly filled list is released when `list` goes out of scope.
        if (!entry || PyList_Append(list.get(), entry.get()) != 0) return nullptr;
    }
    return list.release();
}

PyObject* HScoreBestPlace(PyObject*, PyObject* args) {
    unsigned long row = 0, score = 0, entry = 0;
    if (!ParseArgs(args, "kkk:HScoreBestPlace", &row, &score, &entry)) return nullptr;
    // Stays empty when the score reaches no place, which gives None.
    std::optional<uint32_t> place;
    if (const svc::HScoreLibApi* lib = Lib()) {
        // The library knows the finished game; the arguments are its own.
        const uint32_t reached = static_cast<uint32_t>(lib->gameEndOk());
        if (reached < static_cast<uint32_t>(lib->placesGet())) place = reached;
    } else {
        // Only the row is checked; the entry byte is cut to 8 bits, so 300 is kept as 44.
        if (!svc::HScoreRowValid(Table(), static_cast<uint32_t>(row))) return BadRow(static_cast<uint32_t>(row));
        place = svc::HScoreBestPlace(&Table(), static_cast<uint32_t>(row), static_cast<uint32_t>(score),
                                     static_cast<uint8_t>(entry));
    }
    if (!place) Py_RETURN_NONE;
    return PyLong_FromUnsignedLong(*place);
}

PyObject* HScoreNameGet(PyObject*, PyObject* args) {
    unsigned long row = 0;
    // The place is parsed signed but checked as unsigned: -1 becomes 0xFFFFFFFF and RecordValid
    // rejects it.
    long place = 0;
    if (!ParseArgs(args, "kl:HScoreNameGet", &row, &place)) return nullptr;
    if (!RecordValid(static_cast<uint32_t>(row), static_cast<uint32_t>(place))) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) {
        // The library takes the place first, then the row.
        return NameText(lib->nameGet(static_cast<int32_t>(place), static_cast<int32_t>(row)));
    }
    return EntryName(svc::HScoreRecord(Table(), static_cast<uint32_t>(row), static_cast<uint32_t>(place)));
}

PyObject* HScoreNameSet(PyObject*, PyObject* args) {
    unsigned long row = 0;
    long place = 0;
    PlayerName name;
    if (!ParseArgs(args, "klO&:HScoreNameSet", &row, &place, RecordNameArg, &name)) return nullptr;
    if (!RecordValid(static_cast<uint32_t>(row), static_cast<uint32_t>(place))) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) {
        // The library's argument order is place, name, row.
        lib->nameSet(static_cast<int32_t>(place), name.Latin1().c_str(), static_cast<int32_t>(row));
    } else {
        svc::HScoreNameSet(&Table(), static_cast<uint32_t>(row), static_cast<uint32_t>(place), name.text,
                           name.utf8);
    }
    // Saved in both modes, so a local rename is stored at once.
    app::SettingsSave();
    Py_RETURN_NONE;
}

PyObject* HScoreDefaultName(PyObject*, PyObject*) {
    // The login is cut to kHScoreNameLen bytes, and each byte becomes one Latin-1 character.
    const std::string login = platform::LoginName();
    if (login.empty()) Py_RETURN_NONE;
    return Latin1ToStr(std::string_view(login).substr(0, svc::kHScoreNameLen));
}

PyObject* HScoreLvlNew(PyObject*, PyObject* args) {
    unsigned long level = 0;
    if (!ParseArgs(args, "k:HScoreLvlNew", &level)) return nullptr;
    // Locally a new level changes nothing.
    if (const svc::HScoreLibApi* lib = Lib()) lib->lvlNew(static_cast<int32_t>(level));
    Py_RETURN_NONE;
}

PyObject* HScoreGameNew(PyObject*, PyObject* args) {
    unsigned long lives = 0, second = 0;
    if (!ParseArgs(args, "kk:HScoreGameNew", &lives, &second)) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) {
        lib->gameNew(static_cast<int32_t>(lives), static_cast<int32_t>(second));
    } else {
        // Locally a new game resets the score and sets the lives; `second` is not used.
        Counters().score.Set(0);
        Counters().lives.Set(static_cast<uint32_t>(lives));
    }
    Py_RETURN_NONE;
}

PyObject* HScoreLifeGet(PyObject*, PyObject*) {
    const svc::HScoreLibApi* lib = Lib();
    // Lives are returned signed: a local count of 0xFFFFFFFF, left by subtracting past zero, reads
    // as -1. The score, by contrast, is returned unsigned.
    return PyLong_FromLong(lib ? lib->livesGet() : static_cast<int32_t>(Counters().lives.Get()));
}

PyObject* HScoreLifeSet(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    uint32_t v = 0;
    if (!CounterArg(args, nargs, "l:HScoreLifeSet", &v)) return nullptr;
    // The wrapped 32-bit value is passed on, so the library gets the same bits as the local
    // counter.
    if (const svc::HScoreLibApi* lib = Lib()) lib->livesSet(static_cast<int32_t>(v));
    else Counters().lives.Set(v);
    Py_RETURN_NONE;
}

PyObject* HScoreLifeAdd(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    uint32_t v = 0;
    if (!CounterArg(args, nargs, "l:HScoreLifeAdd", &v)) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) lib->livesAdd(static_cast<int32_t>(v));
    else Counters().lives.Add(v);
    Py_RETURN_NONE;
}

PyObject* HScoreScoreGet(PyObject*, PyObject*) {
    const svc::HScoreLibApi* lib = Lib();
    return PyLong_FromUnsignedLong(lib ? static_cast<uint32_t>(lib->scoreGet()) : Counters().score.Get());
}

PyObject* HScoreScoreSet(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    uint32_t v = 0;
    if (!CounterArg(args, nargs, "l:HScoreScoreSet", &v)) return nullptr;
    // As with the lives, the library gets the 32-bit value as a signed int32_t.
    if (const svc::HScoreLibApi* lib = Lib()) lib->scoreSet(static_cast<int32_t>(v));
    else Counters().score.Set(v);
    Py_RETURN_NONE;
}

PyObject* HScoreScoreAdd(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    uint32_t v = 0;
    if (!CounterArg(args, nargs, "l:HScoreScoreAdd", &v)) return nullptr;
    if (const svc::HScoreLibApi* lib = Lib()) lib->scoreAdd(static_cast<int32_t>(v));
    else Counters().score.Add(v);
    Py_RETURN_NONE;
}

// The library's views run their own user interface: the game's window
// gets out of their way first.
const svc::HScoreLibApi* LibForView() {
    // Without the library this raises RuntimeError and the window stays as it is; with it, the
    // window is minimised only when one exists.
    const svc::HScoreLibApi* lib = Lib();
    if (!lib) {
        PyErr_SetString(PyExc_RuntimeError, "hscore dll not found");
        return nullptr;
    }
    if (platform::Window* w = app::MainWindow()) w->Minimize();
    return lib;
}

PyObject* HScoreTop(PyObject*, PyObject*) {
    const svc::HScoreLibApi* lib = LibForView();
    if (!lib) return nullptr;
    lib->look();
    Py_RETURN_NONE;
}

PyObject* HScoreSend(PyObject*, PyObject*) {
    const svc::HScoreLibApi* lib = LibForView();
    if (!lib) return nullptr;
    lib->send();
    Py_RETURN_NONE;
}

PyObject* HScoreSave(PyObject*, PyObject* args) {
    OptionalName name;
    if (!ParseOptionalName(args, "|O:HScoreSave", &name)) return nullptr;
    // Locally the call does nothing and still succeeds.
    if (const svc::HScoreLibApi* lib = Lib()) lib->gameSave(name.CStr());
    Py_RETURN_NONE;
}

PyObject* HScoreLoad(PyObject*, PyObject* args) {
    OptionalName name;
    // The argument errors name HScoreSave, as they always have.
    if (!ParseOptionalName(args, "|O:HScoreSave", &name)) return nullptr;
    const svc::HScoreLibApi* lib = Lib();
    // False locally, and also when the library's gameLoad returns 0; its first argument is always
    // 0 here.
    return PyBool_FromLong(lib && lib->gameLoad(0, name.CStr()) != 0);
}

// A METH_FASTCALL function has a different signature from PyCFunction, so it is cast through a
// plain function pointer type; Python calls it with its real signature because its table entry
// carries METH_FASTCALL.
PyCFunction Fast(PyObject* (*f)(PyObject*, PyObject* const*, Py_ssize_t)) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

// The app module's HScore methods; every METH_FASTCALL entry must wrap its function in Fast, and
// the table ends with the all-null sentinel entry that Python needs.
const PyMethodDef kAppHScoreMethods[] = {
    {"HScoreDll", HScoreDll, METH_NOARGS,
     "HScoreDll() -> bool\nBinds the high-score library libHScoreDll.so for the rest of this pass; True when it "
     "is bound, and every HScore function then forwards to it."},
    {"HScoreEnsure", HScoreEnsure, METH_VARARGS,
     "HScoreEnsure(rows, places, name)\nMakes a table of rows x places (each at most 255) filled with default "
     "entries for name, unless the table already has these counts.\n"
     "Arguments:\n"
     "  rows, places (int): the table's rows and the entries in each, each at most 255.\n"
     "  name (str): the name of the default entries, in any language (with the high-score library: "
     "Latin-1, characters beyond it passed as '?')."},
    {"HScoreClear", HScoreClear, METH_VARARGS,
     "HScoreClear(name)\nRefills every entry with its default: name and the score 5 x (places x (row + 1) - "
     "place).\n"
     "Arguments:\n"
     "  name (str): the name the entries get, in any language (with the high-score library: Latin-1, "
     "characters beyond it passed as '?')."},
    {"HScoreGet", HScoreGet, METH_VARARGS,
     "HScoreGet(row) -> [(name, score), ...]\nThe entries of one row, best first.\n"
     "Arguments:\n"
     "  row (int): the table's row, 0 .. rows - 1."},
    {"HScoreBestPlace", HScoreBestPlace, METH_VARARGS,
     "HScoreBestPlace(row, score, entry) -> place or None\nEnters score for the default player name into row "
     "above every entry it reaches; the place it took (0 is best), or None.\n"
     "Arguments:\n"
     "  row (int): the table's row (a level or a game mode), 0 .. rows - 1.\n"
     "  score (int): the score entered, 0 .. 2**32 - 1.\n"
     "  entry (int): a byte (0-255) kept with the entry for the game's own use."},
    {"HScoreNameGet", HScoreNameGet, METH_VARARGS,
     "HScoreNameGet(row, place) -> str\nThe player name of one entry.\n"
     "Arguments:\n"
     "  row (int): the table's row.\n"
     "  place (int): the entry's place in the row, 0 best."},
    {"HScoreNameSet", HScoreNameSet, METH_VARARGS,
     "HScoreNameSet(row, place, name)\nRenames one entry, makes the name the default player name, and saves "
     "the settings. A name Latin-1 can hold keeps at most 14 characters; any other is kept as UTF-8 in at "
     "most 14 bytes, cut between characters (7 Greek or Cyrillic letters, 4 Japanese ones). The high-score "
     "library takes Latin-1 only: characters beyond it reach it as '?'.\n"
     "Arguments:\n"
     "  row (int): the table's row.\n"
     "  place (int): the entry's place in the row, 0 best.\n"
     "  name (str): the new name, in any language."},
    {"HScoreDefaultName", HScoreDefaultName, METH_NOARGS,
     "HScoreDefaultName() -> str or None\nThe user's login name cut to 14 characters, or None."},
    {"HScoreLvlNew", HScoreLvlNew, METH_VARARGS,
     "HScoreLvlNew(level)\nTells the high-score library that a level starts; nothing locally.\n"
     "Arguments:\n"
     "  level (int): the level that starts."},
    {"HScoreGameNew", HScoreGameNew, METH_VARARGS,
     "HScoreGameNew(lives, second)\nStarts a game: score 0 and the given lives (second goes to the library "
     "only).\n"
     "Arguments:\n"
     "  lives (int): the lives at the start.\n"
     "  second (int): passed to the high-score library; unused locally."},
    {"HScoreLifeGet", HScoreLifeGet, METH_NOARGS, "HScoreLifeGet() -> int\nThe running game's lives."},
    {"HScoreLifeSet", Fast(HScoreLifeSet), METH_FASTCALL, "HScoreLifeSet(value)\nSets the lives (32-bit).\n"
     "Arguments:\n"
     "  value (int): the new number of lives."},
    {"HScoreLifeAdd", Fast(HScoreLifeAdd), METH_FASTCALL,
     "HScoreLifeAdd(delta)\nAdds delta to the lives (32-bit, wrapping).\n"
     "Arguments:\n"
     "  delta (int): added to the lives (may be negative)."},
    {"HScoreScoreGet", HScoreScoreGet, METH_NOARGS,
     "HScoreScoreGet() -> int\nThe running game's score (unsigned 32-bit)."},
    {"HScoreScoreSet", Fast(HScoreScoreSet), METH_FASTCALL, "HScoreScoreSet(value)\nSets the score (32-bit).\n"
     "Arguments:\n"
     "  value (int): the new score."},
    {"HScoreScoreAdd", Fast(HScoreScoreAdd), METH_FASTCALL,
     "HScoreScoreAdd(delta)\nAdds delta to the score (32-bit, wrapping).\n"
     "Arguments:\n"
     "  delta (int): added to the score (may be negative)."},
    {"HScoreTop", HScoreTop, METH_NOARGS,
     "HScoreTop()\nMinimises the window and opens the high-score library's table view; RuntimeError without "
     "the library."},
    {"HScoreSend", HScoreSend, METH_NOARGS,
     "HScoreSend()\nMinimises the window and opens the high-score library's sending view; RuntimeError "
     "without the library."},
    {"HScoreSave", HScoreSave, METH_VARARGS,
     "HScoreSave(name=None)\nAsks the high-score library to save the running game; nothing locally.\n"
     "Arguments:\n"
     "  name (str | None): the saved game's name for the library; None for its default."},
    {"HScoreLoad", HScoreLoad, METH_VARARGS,
     "HScoreLoad(name=None) -> bool\nAsks the high-score library to load a saved game; False locally.\n"
     "Arguments:\n"
     "  name (str | None): the saved game's name for the library; None for its default."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
