// The SoundMod script module: the one type ModType, a tracker module
// played through its own stream.
#include "script/engine_modules.h"
#include "script/fast_args.h"
#include "script/text.h"
#include "sound/tracker_module.h"

namespace script {

namespace {

// Python object layout: the object header, then an owning pointer to the player. ModNew sets it
// and ModDealloc deletes it, so it is never null while the object lives.
struct ModObject {
    PyObject_HEAD
    snd::TrackerModule* mod;
};

// Casts without checking the type, so it is only valid for objects made by ModNew.
snd::TrackerModule& Mod(PyObject* self) { return *reinterpret_cast<ModObject*>(self)->mod; }

// The player is made at allocation, before __init__ runs, so an object whose __init__ was skipped
// or failed still holds an empty player.
PyObject* ModNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    reinterpret_cast<ModObject*>(self)->mod = new snd::TrackerModule();
    return self;
}

// Takes at most one positional name. An empty keyword dict passes; any keyword given raises
// TypeError.
int ModInit(PyObject* self, PyObject* args, PyObject* kw) {
    if (kw && PyDict_GET_SIZE(kw) != 0) {
        PyErr_SetString(PyExc_TypeError, "__init__ takes no keyword arguments");
        return -1;
    }
    std::string path;
    PyObject* pathObj = nullptr;
    if (!ParseArgs(args, "|O:__init__", &pathObj)) return -1;
    // No name: an empty player, opened later with Open.
    if (!pathObj) return 0;
    if (!Latin1NameArg(pathObj, &path)) return -1;
    // TrackerModule::Open returns true with sound off, so this ValueError only comes from a name
    // that was found and failed, or was not found at all.
    if (!Mod(self).Open(path)) {
        PyObject* msg = Latin1ToStr("can't open file \"" + path + "\"");
        if (msg) {
            PyErr_SetObject(PyExc_ValueError, msg);
            Py_DECREF(msg);
        }
        return -1;
    }
    return 0;
}

// The type is read before the free. Deleting the player runs its destructor, which stops the
// stream, unloads and releases the back-end buffers. The object then drops its reference to its
// heap type.
void ModDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    delete reinterpret_cast<ModObject*>(self)->mod;  // stops and unloads first
    type->tp_free(self);
    Py_DECREF(type);
}

// Unlike the constructor, a failure here is reported as False rather than raised.
PyObject* ModOpen(PyObject* self, PyObject* args) {
    std::string path;
    if (!ParseArgs(args, "O&:Open", Latin1NameArg, &path)) return nullptr;
    return PyBool_FromLong(Mod(self).Open(path));
}

// Defaults are loop on, full volume and position 0. The 'b' format reads loop as an unsigned byte,
// and any nonzero value loops. The long position is narrowed to int32_t for TrackerModule::Start.
PyObject* ModStart(PyObject* self, PyObject* args) {
    unsigned char loop = 1;
    float volume = 1.0f;
    long position = 0;
    if (!ParseArgs(args, "|bfl:Open", &loop, &volume, &position)) return nullptr;
    // TrackerModule::Start returns true with sound off or nothing loaded, so this error means the
    // back-end or the device stream could not start.
    if (!Mod(self).Start(loop != 0, volume, static_cast<int32_t>(position))) {
        PyErr_SetString(PyExc_ValueError, "can't start playing");
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* ModStop(PyObject* self, PyObject*) {
    Mod(self).Stop();
    Py_RETURN_NONE;
}

PyObject* ModClose(PyObject* self, PyObject*) {
    Mod(self).Close();
    Py_RETURN_NONE;
}

// Without a renderer the player reports -1/65536, so this returns about -0.0000153.
PyObject* ModPosGet(PyObject* self, PyObject*) { return PyFloat_FromDouble(Mod(self).PosGet()); }

// Only stores the factor. Render reads it per block: zero, negative or NaN gives silence, and
// anything above 16 is clamped.
PyObject* ModSpeedSet(PyObject* self, PyObject* args) {
    float speed = 1.0f;
    if (!ParseArgs(args, "f:SpeedSet", &speed)) return nullptr;
    Mod(self).SpeedSet(speed);
    Py_RETURN_NONE;
}

PyObject* ModVolSet(PyObject* self, PyObject* args) {
    float volume = 1.0f;
    if (!ParseArgs(args, "f:VolSet", &volume)) return nullptr;
    Mod(self).VolSet(volume);
    Py_RETURN_NONE;
}

PyObject* ModPause(PyObject* self, PyObject*) {
    Mod(self).Pause();
    Py_RETURN_NONE;
}

PyObject* ModUnPause(PyObject* self, PyObject*) {
    Mod(self).UnPause();
    Py_RETURN_NONE;
}

// Free and Close share one function. The all-null entry ends the table.
PyMethodDef kModMethods[] = {
    {"Open", ModOpen, METH_VARARGS,
     "Open(name) -> bool\n"
     "Loads tracker music name: name.xm, else name.it, else name.skm (through the "
     "optional player library).\n"
     "Arguments:\n"
     "  name (str): the music's storage entry without extension; .xm, .it and .skm are tried in that "
     "order."},
    {"Start", ModStart, METH_VARARGS,
     "Start(loop=True, volume=1.0, position=0)\n"
     "Starts or continues playing at volume times the music level, from position (in "
     "seconds) after a Stop; ValueError when it cannot start.\n"
     "Arguments:\n"
     "  loop (int): True (or 1) plays the song again from its start when it ends; False stops there.\n"
     "  volume (float): a factor times the music level of the settings, 0.0 silent, 1.0 full.\n"
     "  position (int): where to start after a Stop, whole seconds from the song's start."},
    {"Stop", ModStop, METH_NOARGS,
     "Stop()\n"
     "Stops playing; Start continues from here."},
    {"Close", ModClose, METH_NOARGS,
     "Close()\n"
     "Stops and unloads the music."},
    {"Free", ModClose, METH_NOARGS,
     "Free()\n"
     "Stops and unloads the music (the same as Close)."},
    {"PosGet", ModPosGet, METH_NOARGS,
     "PosGet() -> float\n"
     "The playing position in seconds from the start of the song."},
    {"SpeedSet", ModSpeedSet, METH_VARARGS,
     "SpeedSet(speed)\n"
     "Plays faster or slower by the factor speed (at most 16; 0 holds the song in "
     "silence).\n"
     "Arguments:\n"
     "  speed (float): the playing speed factor, 1.0 normal, at most 16; 0 holds the song in silence."},
    {"VolSet", ModVolSet, METH_VARARGS,
     "VolSet(volume)\n"
     "Sets the volume factor (times the music level).\n"
     "Arguments:\n"
     "  volume (float): a factor times the music level of the settings, 0.0 silent, 1.0 full."},
    {"Pause", ModPause, METH_NOARGS,
     "Pause()\n"
     "Pauses the music's stream."},
    {"UnPause", ModUnPause, METH_NOARGS,
     "UnPause()\n"
     "Resumes the music's stream."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kModSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ModNew)},
    {Py_tp_init, reinterpret_cast<void*>(ModInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ModDealloc)},
    {Py_tp_methods, kModMethods},
    {Py_tp_doc, const_cast<char*>(
        "ModType(name=None)\n"
        "Tracker music (XM and IT through DUMB, SKM through the optional player library); "
        "with a name it is opened at once.\n"
     "Arguments:\n"
     "  name (str | None): the music opened at once, as for Open (ValueError when it cannot be); None "
     "makes an empty player.")},
    {0, nullptr},
};

// The basic size covers the header and the pointer. There is no item size, and without
// Py_TPFLAGS_BASETYPE the type cannot be subclassed.
PyType_Spec kModSpec = {"SoundMod.ModType", sizeof(ModObject), 0, Py_TPFLAGS_DEFAULT, kModSlots};

// DUMB's process-wide settings are set before the type is registered, each time the parts are
// added. Returns false when AddType fails.
bool AddSoundModParts(PyObject* module) {
    snd::TrackerSettingsFix();
    return AddType(module, &kModSpec) != nullptr;
}

}  // namespace

// Built once on first call. Its one part has no method table, only the adder.
EngineModule& SoundModModule() {
    static EngineModule m("SoundMod", {{nullptr, AddSoundModParts}});
    return m;
}

}  // namespace script
