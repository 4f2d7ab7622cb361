// The DSound script module: BuffMake and StreamMake, the two volume levels,
// the reuse policy, and the types BuffType and StreamType.
#include "script/fast_args.h"
#include "script/py.h"

#include <structmember.h>

#include <iterator>

#include "script/engine_modules.h"
#include "script/interpreter.h"
#include "script/text.h"
#include "sound/dsound.h"
#include "storage/storage_set.h"

namespace script {

namespace {

// The Python object behind BuffType. BuffMake fills buff right after tp_alloc. BuffType cannot be
// instantiated from script, so buff is set for the whole life of every instance.
struct BuffObject {
    PyObject_HEAD
    PyObject* weakrefs;
    snd::SoundBuff* buff;
};

struct StreamObject {
    PyObject_HEAD
    PyObject* weakrefs;
    snd::SoundStream* stream;
};

// The types of the running interpreter; the module holds them.
PyTypeObject* gBuffType = nullptr;
PyTypeObject* gStreamType = nullptr;

// Only the first "%s" is replaced, with the name inserted as is, so a '%' in the name stays
// literal. Both callers pass a format with exactly one "%s". The result is always null.
PyObject* RaiseWithName(const char* format, const std::string& name) {
    std::string text = format;
    text.replace(text.find("%s"), 2, name);
    PyObject* msg = Latin1ToStr(text);
    if (msg) {
        PyErr_SetObject(PyExc_ValueError, msg);
        Py_DECREF(msg);
    }
    return nullptr;
}

// Casting to unsigned turns negative types into large values, so only 0 and 1 pass.
bool VolTypeValid(int type) { return static_cast<unsigned>(type) < 2; }

// The message stays the described one; a note says why: the entry names
// tried and where, or that the entry is not a sound the engine decodes.
PyObject* RaiseMakeFailed(const char* format, const std::string& name) {
    // The ValueError is set first. The entry is then looked up again, only to explain why Make
    // failed.
    RaiseWithName(format, name);
    gl::CGLFileStorage2Entry entry;
    if (!snd::SoundEntryFind(name, entry)) {
        // "Nope", "Nope.ogg", "Nope.wav" or "Nope.flac"
        std::string tried = "\"" + name + "\"";
        const size_t count = std::size(snd::kSoundExtensions);
        // Each name is preceded by ", " except the last one, which is preceded by " or ".
        for (size_t i = 0; i < count; ++i) {
            tried += (i + 1 == count ? " or \"" : ", \"") + name + snd::kSoundExtensions[i] + "\"";
        }
        ErrorNoteAdd("no entry " + tried + " (localized names first) in " + gl::TheStorageSet().Describe());
    } else {
        // The format is detected from the entry's first bytes. This separates data that is not a
        // known sound at all from a known format that failed to decode.
        const snd::SoundFormat format = snd::SoundFormatDetect(entry.data, entry.size);
        std::string what = format == snd::SoundFormat::kUnknown
                               ? std::string("is not an Ogg Vorbis, WAV or FLAC sound")
                               : std::string("is a damaged or unsupported ") + snd::SoundFormatName(format) +
                                     " sound (1 or 2 channels, 1000 to 768000 Hz)";
        ErrorNoteAdd("the entry for \"" + name + "\" was found but " + what);
    }
    return nullptr;
}

// ---- BuffType

void BuffDealloc(PyObject* self) {
    // Deleting the buffer frees its voices before the object's memory and its type reference are
    // released.
    auto* o = reinterpret_cast<BuffObject*>(self);
    PyTypeObject* type = Py_TYPE(self);
    if (o->weakrefs) PyObject_ClearWeakRefs(self);
    delete o->buff;  // frees the voices first
    o->buff = nullptr;
    type->tp_free(self);
    Py_DECREF(type);
}

snd::SoundBuff& Buff(PyObject* self) { return *reinterpret_cast<BuffObject*>(self)->buff; }

PyObject* BuffFree(PyObject* self, PyObject*) {
    Buff(self).Free();
    Py_RETURN_NONE;
}

// policy is parsed as a long and cast to uint32_t, so -1 becomes 0xFFFFFFFF. SoundBuff::Start then
// replaces it with the default policy, because it is above kReUseNone.
PyObject* BuffPlay(PyObject* self, PyObject* args) {
    float speed = 1.0f;
    long policy = snd::kReUseDef;
    if (!ParseArgs(args, "|fl:Play", &speed, &policy)) return nullptr;
    Buff(self).Play(speed, static_cast<uint32_t>(policy));
    Py_RETURN_NONE;
}

PyObject* BuffPlayPan(PyObject* self, PyObject* args) {
    long left = 0, right = 0;
    float speed = 1.0f;
    long policy = snd::kReUseDef;
    // Negative gains wrap to large unsigned values, which GainLimit turns into 128. For example,
    // -5 plays at full gain.
    if (!ParseArgs(args, "ll|fl:buff play pane", &left, &right, &speed, &policy)) return nullptr;
    Buff(self).PlayPan(static_cast<uint32_t>(left), static_cast<uint32_t>(right), speed,
                       static_cast<uint32_t>(policy));
    Py_RETURN_NONE;
}

PyObject* BuffPlayPanF(PyObject* self, PyObject* args) {
    float left = 0, right = 0;
    float speed = 1.0f;
    unsigned long policy = snd::kReUseDef;
    // "k" reads an unsigned long without overflow checking, and the value is then narrowed to
    // uint32_t.
    if (!ParseArgs(args, "ff|fk:PlayPanF", &left, &right, &speed, &policy)) return nullptr;
    Buff(self).PlayPanF(left, right, speed, static_cast<uint32_t>(policy));
    Py_RETURN_NONE;
}

PyMethodDef kBuffMethods[] = {
    {"Free", BuffFree, METH_NOARGS,
     "Free()\n"
     "Stops and releases the buffer's voices."},
    {"Play", BuffPlay, METH_VARARGS,
     "Play(speed=1.0, policy=ReUseDef)\n"
     "Plays the sound on a free voice at the effects level, centred; speed scales the "
     "rate; policy says which playing voice may be taken when all play.\n"
     "Arguments:\n"
     "  speed (float): the playing rate factor, 1.0 the recorded rate, 2.0 an octave higher.\n"
     "  policy (int): when every voice plays: ReUseTime takes the voice started longest ago, ReUseVol the "
     "quietest one if quieter than this sound, ReUseNone plays nothing; ReUseDef uses the policy of "
     "ReUsePolSet."},
    {"PlayPan", BuffPlayPan, METH_VARARGS,
     "PlayPan(left, right, speed=1.0, policy=ReUseDef)\n"
     "Plays the sound with the gains left and right (0 to 128, no level applied).\n"
     "Arguments:\n"
     "  left, right (int): the gain of each side, 0 (silent) to 128 (full); the effects level is not "
     "applied.\n"
     "  speed (float): the playing rate factor, 1.0 the recorded rate.\n"
     "  policy (int): the voice reuse policy, as for Play."},
    {"PlayPanF", BuffPlayPanF, METH_VARARGS,
     "PlayPanF(left, right, speed=1.0, policy=ReUseDef)\n"
     "Plays the sound with gains of the effects level times the factors left and "
     "right.\n"
     "Arguments:\n"
     "  left, right (float): factors of the effects level for each side, 0.0 silent, 1.0 the level.\n"
     "  speed (float): the playing rate factor, 1.0 the recorded rate.\n"
     "  policy (int): the voice reuse policy, as for Play."},
    {nullptr, nullptr, 0, nullptr},
};

PyMemberDef kBuffMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(BuffObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kBuffSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(BuffDealloc)},
    {Py_tp_methods, kBuffMethods},
    {Py_tp_members, kBuffMembers},
    {Py_tp_doc, const_cast<char*>(
        "BuffType\n"
        "A sound decoded whole into memory, played on up to its count of voices at once; "
        "made by DSound.BuffMake.")},
    {0, nullptr},
};

// Py_TPFLAGS_DISALLOW_INSTANTIATION makes BuffMake the only way to create a BuffType.
PyType_Spec kBuffSpec = {"DSound.BuffType", sizeof(BuffObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kBuffSlots};

// ---- StreamType

void StreamDealloc(PyObject* self) {
    auto* o = reinterpret_cast<StreamObject*>(self);
    PyTypeObject* type = Py_TYPE(self);
    if (o->weakrefs) PyObject_ClearWeakRefs(self);
    delete o->stream;  // stops and frees the stream first
    o->stream = nullptr;
    type->tp_free(self);
    Py_DECREF(type);
}

snd::SoundStream& Stream(PyObject* self) { return *reinterpret_cast<StreamObject*>(self)->stream; }

PyObject* StreamFree(PyObject* self, PyObject*) {
    Stream(self).Free();
    Py_RETURN_NONE;
}

PyObject* StreamPlay(PyObject* self, PyObject* args) {
    unsigned char loop = 0;
    float factor = 1.0f;
    // Any nonzero loop byte means looping. The factor multiplies the music level in
    // SoundStream::Play.
    if (!ParseArgs(args, "|bf:play stream", &loop, &factor)) return nullptr;
    Stream(self).Play(loop != 0, factor);
    Py_RETURN_NONE;
}

PyObject* StreamStop(PyObject* self, PyObject*) {
    Stream(self).Stop();
    Py_RETURN_NONE;
}

PyMethodDef kStreamMethods[] = {
    {"Free", StreamFree, METH_NOARGS,
     "Free()\n"
     "Stops the stream and releases its buffer and decoder."},
    {"Play", StreamPlay, METH_VARARGS,
     "Play(loop=False, factor=1.0)\n"
     "Plays the stream from its beginning at the music level times factor, looping "
     "when loop is true.\n"
     "Arguments:\n"
     "  loop (int): True (or 1) starts again from the beginning at the end; False stops there.\n"
     "  factor (float): a factor of the music level, 0.0 silent, 1.0 the level."},
    {"Stop", StreamStop, METH_NOARGS,
     "Stop()\n"
     "Stops the stream."},
    {nullptr, nullptr, 0, nullptr},
};

PyMemberDef kStreamMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(StreamObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kStreamSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(StreamDealloc)},
    {Py_tp_methods, kStreamMethods},
    {Py_tp_members, kStreamMembers},
    {Py_tp_doc, const_cast<char*>(
        "StreamType\n"
        "A sound entry decoded while it plays; made by DSound.StreamMake.")},
    {0, nullptr},
};

PyType_Spec kStreamSpec = {"DSound.StreamType", sizeof(StreamObject), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kStreamSlots};

// ---- module functions

PyObject* BuffMake(PyObject*, PyObject* args) {
    std::string name;
    long voices = 1;
    long volType = snd::kVolTypeSnd;
    // Latin1NameArg converts the first argument into the std::string name.
    if (!ParseArgs(args, "O&|ll:sound buff new", Latin1NameArg, &name, &voices, &volType)) {
        return nullptr;
    }
    // A voice count below one or a volume type without a level cannot make
    // a playable buffer.
    if (voices < 1 || voices > static_cast<long>(snd::kMaxVoices) || !VolTypeValid(static_cast<int>(volType)) ||
        volType != static_cast<int>(volType)) {
        // This returns null; ErrorNoteAdd below adds the allowed ranges to that error.
        RaiseWithName("can't init buff \"%s\"", name);
        ErrorNoteAdd("voices must be 1 to " + std::to_string(snd::kMaxVoices) +
                     " and volType DSound.VolTypeSnd (0) or DSound.VolTypeMus (1)");
        return nullptr;
    }
    PyObject* self = gBuffType->tp_alloc(gBuffType, 0);
    if (!self) return nullptr;
    auto* o = reinterpret_cast<BuffObject*>(self);
    o->buff = new snd::SoundBuff();
    // With sound off, Make succeeds at once and the buffer has no voices. On failure, releasing
    // self deletes the half-made buffer before RaiseMakeFailed looks the entry up again.
    if (!o->buff->Make(name, static_cast<uint32_t>(voices), static_cast<int>(volType))) {
        Py_DECREF(self);
        return RaiseMakeFailed("can't init buff \"%s\"", name);
    }
    return self;
}

PyObject* StreamMake(PyObject*, PyObject* args) {
    std::string name;
    long volType = snd::kVolTypeMus;
    if (!ParseArgs(args, "O&|l:sound buff new", Latin1NameArg, &name, &volType)) return nullptr;
    // An invalid volType raises a bare ValueError with no explanatory note, unlike BuffMake.
    if (!VolTypeValid(static_cast<int>(volType)) || volType != static_cast<int>(volType)) {
        return RaiseWithName("can't init stream \"%s\"", name);
    }
    PyObject* self = gStreamType->tp_alloc(gStreamType, 0);
    if (!self) return nullptr;
    auto* o = reinterpret_cast<StreamObject*>(self);
    o->stream = new snd::SoundStream();
    // SoundStream::Make fails only when no entry is found, so RaiseMakeFailed takes its branch
    // that lists the names tried.
    if (!o->stream->Make(name, static_cast<int>(volType))) {
        Py_DECREF(self);
        return RaiseMakeFailed("can't init stream \"%s\"", name);
    }
    return self;
}

PyObject* VolGet(PyObject*, PyObject* args) {
    int type = 0;
    if (!ParseArgs(args, "i:get vol", &type)) return nullptr;
    // Only 0 (effects) and 1 (music) have a level; any other type is a ValueError.
    if (!VolTypeValid(type)) {
        PyErr_SetString(PyExc_ValueError, "vol type not valid");
        return nullptr;
    }
    return PyLong_FromLong(snd::SndVolLevel(type));
}

PyObject* VolSet(PyObject*, PyObject* args) {
    int type = 0, level = 0;
    if (!ParseArgs(args, "ii:vol set", &type, &level)) return nullptr;
    if (!VolTypeValid(type)) {
        PyErr_SetString(PyExc_ValueError, "vol type not valid");
        return nullptr;
    }
    // level is passed on without a range check.
    snd::SndVolLevelSet(type, level);
    if (type == snd::kVolTypeMus && snd::SndIsOn()) {
        // Every playing stream takes the new music level, centred.
        snd::SndStreamsVolSet(static_cast<uint32_t>(level), static_cast<uint32_t>(level));
    }
    // Each volume type may have a byte kept by the host, slot 0 for effects and 1 for music; a
    // null slot is skipped. The level is stored truncated to 8 bits, so 300 would be kept as 44.
    if (uint8_t* kept = snd::SndHost().volumes[type == snd::kVolTypeSnd ? 0 : 1]) *kept = static_cast<uint8_t>(level);
    Py_RETURN_NONE;
}

PyObject* VolMaxGet(PyObject*, PyObject*) { return PyLong_FromLong(snd::kVolMax); }

PyObject* Pause(PyObject*, PyObject* args) {
    unsigned char flag = 0;
    if (!ParseArgs(args, "b:Pause", &flag)) return nullptr;
    // Any nonzero flag pauses; 0 resumes.
    snd::SndPauseAll(flag != 0);
    Py_RETURN_NONE;
}

PyObject* ReUsePolSet(PyObject*, PyObject* args) {
    unsigned long policy = 0;
    if (!ParseArgs(args, "k:ReUsePolSet", &policy)) return nullptr;
    // The policy is stored without validation. Start replaces out-of-range policies only at play
    // time.
    snd::SndDefaultPolicySet(static_cast<uint32_t>(policy));
    Py_RETURN_NONE;
}

// Module-level functions. Constructors and volume functions raise ValueError on bad input, while
// Pause and ReUsePolSet accept any value their format parses.
const PyMethodDef kDSoundMethods[] = {
    {"BuffMake", BuffMake, METH_VARARGS,
     "BuffMake(name, voices=1, volType=VolTypeSnd) -> BuffType\n"
     "Decodes the sound entry name (Ogg Vorbis, WAV or FLAC, any rate, converted to the "
     "device rate; tried as name, then with '.ogg', '.wav', '.flac') into a buffer with up "
     "to 1024 voices; ValueError when it cannot.\n"
     "Arguments:\n"
     "  name (str): the sound's storage entry, an Ogg Vorbis, WAV or FLAC file; the "
     "extension may be left out.\n"
     "  voices (int): how many copies may play at once, 1-1024.\n"
     "  volType (int): whose level it plays at: VolTypeSnd (effects) or VolTypeMus (music)."},
    {"StreamMake", StreamMake, METH_VARARGS,
     "StreamMake(name, volType=VolTypeMus) -> StreamType\n"
     "Prepares the sound entry name (Ogg Vorbis, WAV or FLAC, found as for BuffMake) for "
     "streaming from the storage, converted to the device rate as it plays; ValueError "
     "when there is no such entry.\n"
     "Arguments:\n"
     "  name (str): the music's storage entry, an Ogg Vorbis, WAV or FLAC file; the "
     "extension may be left out.\n"
     "  volType (int): whose level it plays at: VolTypeMus (music) or VolTypeSnd (effects)."},
    {"VolGet", VolGet, METH_VARARGS,
     "VolGet(volType) -> int\n"
     "The level (0 to 128) of VolTypeSnd or VolTypeMus.\n"
     "Arguments:\n"
     "  volType (int): VolTypeSnd (effects) or VolTypeMus (music)."},
    {"VolSet", VolSet, METH_VARARGS,
     "VolSet(volType, level)\n"
     "Sets the level (0 to 128) of VolTypeSnd or VolTypeMus, for the settings and "
     "every playing sound of that type.\n"
     "Arguments:\n"
     "  volType (int): VolTypeSnd (effects) or VolTypeMus (music).\n"
     "  level (int): the level, 0 (silent) to 128 (full)."},
    {"VolMaxGet", VolMaxGet, METH_NOARGS,
     "VolMaxGet() -> int\n"
     "The highest level: 128."},
    {"Pause", Pause, METH_VARARGS,
     "Pause(flag)\n"
     "Pauses (True) or resumes (False) every sound.\n"
     "Arguments:\n"
     "  flag (int): True (or 1) pauses every sound, False resumes them."},
    {"ReUsePolSet", ReUsePolSet, METH_VARARGS,
     "ReUsePolSet(policy)\n"
     "Sets the default voice reuse policy (ReUseTime, ReUseVol, ReUseNone) used by "
     "Play with ReUseDef.\n"
     "Arguments:\n"
     "  policy (int): ReUseTime, ReUseVol or ReUseNone (see BuffType.Play)."},
    {nullptr, nullptr, 0, nullptr},
};

// These become the module's integer names, such as DSound.VolTypeSnd and DSound.ReUseDef, given as
// defaults in the docstrings above.
const IntConstant kDSoundConstants[] = {
    {"VolTypeSnd", snd::kVolTypeSnd}, {"VolTypeMus", snd::kVolTypeMus},
    {"ReUseTime", snd::kReUseTime},   {"ReUseVol", snd::kReUseVol},
    {"ReUseNone", snd::kReUseNone},   {"ReUseDef", snd::kReUseDef},
    {nullptr, 0},
};

// The constants are added first, then both types. The global type pointers are set only after
// every step succeeds.
bool AddDSoundParts(PyObject* module) {
    if (!AddIntConstants(module, kDSoundConstants)) return false;
    PyObject* buff = AddType(module, &kBuffSpec);
    if (!buff) return false;
    PyObject* stream = AddType(module, &kStreamSpec);
    if (!stream) return false;
    gBuffType = reinterpret_cast<PyTypeObject*>(buff);
    gStreamType = reinterpret_cast<PyTypeObject*>(stream);
    return true;
}

}  // namespace

// The module is built once, on the first call, from the function table and AddDSoundParts.
EngineModule& DSoundModule() {
    static EngineModule m("DSound", {{kDSoundMethods, AddDSoundParts}});
    return m;
}

}  // namespace script
