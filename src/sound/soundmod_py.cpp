// The SoundMod script module: the one type ModType, a tracker module
// played through its own stream.
#include "script/engine_modules.h"
#include "script/text.h"
#include "sound/tracker_module.h"

namespace script {

namespace {

struct ModObject {
    PyObject_HEAD
    snd::TrackerModule* mod;
};

snd::TrackerModule& Mod(PyObject* self) { return *reinterpret_cast<ModObject*>(self)->mod; }

PyObject* ModNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    reinterpret_cast<ModObject*>(self)->mod = new snd::TrackerModule();
    return self;
}

int ModInit(PyObject* self, PyObject* args, PyObject* kw) {
    if (kw && PyDict_GET_SIZE(kw) != 0) {
        PyErr_SetString(PyExc_TypeError, "__init__ takes no keyword arguments");
        return -1;
    }
    std::string path;
    PyObject* pathObj = nullptr;
    if (!PyArg_ParseTuple(args, "|O:__init__", &pathObj)) return -1;
    if (!pathObj) return 0;
    if (!Latin1NameArg(pathObj, &path)) return -1;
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

void ModDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    delete reinterpret_cast<ModObject*>(self)->mod;  // stops and unloads first
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* ModOpen(PyObject* self, PyObject* args) {
    std::string path;
    if (!PyArg_ParseTuple(args, "O&:Open", Latin1NameArg, &path)) return nullptr;
    return PyBool_FromLong(Mod(self).Open(path));
}

PyObject* ModStart(PyObject* self, PyObject* args) {
    unsigned char loop = 1;
    float volume = 1.0f;
    long position = 0;
    if (!PyArg_ParseTuple(args, "|bfl:Open", &loop, &volume, &position)) return nullptr;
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

PyObject* ModPosGet(PyObject* self, PyObject*) { return PyFloat_FromDouble(Mod(self).PosGet()); }

PyObject* ModSpeedSet(PyObject* self, PyObject* args) {
    float speed = 1.0f;
    if (!PyArg_ParseTuple(args, "f:SpeedSet", &speed)) return nullptr;
    Mod(self).SpeedSet(speed);
    Py_RETURN_NONE;
}

PyObject* ModVolSet(PyObject* self, PyObject* args) {
    float volume = 1.0f;
    if (!PyArg_ParseTuple(args, "f:VolSet", &volume)) return nullptr;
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

PyMethodDef kModMethods[] = {
    {"Open", ModOpen, METH_VARARGS, nullptr},
    {"Start", ModStart, METH_VARARGS, nullptr},
    {"Stop", ModStop, METH_NOARGS, nullptr},
    {"Close", ModClose, METH_NOARGS, nullptr},
    {"Free", ModClose, METH_NOARGS, nullptr},
    {"PosGet", ModPosGet, METH_NOARGS, nullptr},
    {"SpeedSet", ModSpeedSet, METH_VARARGS, nullptr},
    {"VolSet", ModVolSet, METH_VARARGS, nullptr},
    {"Pause", ModPause, METH_NOARGS, nullptr},
    {"UnPause", ModUnPause, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kModSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ModNew)},
    {Py_tp_init, reinterpret_cast<void*>(ModInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ModDealloc)},
    {Py_tp_methods, kModMethods},
    {0, nullptr},
};

PyType_Spec kModSpec = {"SoundMod.ModType", sizeof(ModObject), 0, Py_TPFLAGS_DEFAULT, kModSlots};

bool AddSoundModParts(PyObject* module) {
    snd::TrackerSettingsFix();
    return AddType(module, &kModSpec) != nullptr;
}

}  // namespace

EngineModule& SoundModModule() {
    static EngineModule m("SoundMod", {{nullptr, AddSoundModParts}});
    return m;
}

}  // namespace script
