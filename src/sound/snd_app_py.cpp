// App functions of the sound device: SndInit and SndFInit.
#include "script/app_parts.h"
#include "sound/snd_device.h"

namespace script {

namespace {

PyObject* SndInit(PyObject*, PyObject*) {
    snd::SndInit();
    Py_RETURN_TRUE;
}

PyObject* SndFInit(PyObject*, PyObject*) {
    snd::SndFInit();
    Py_RETURN_NONE;
}

}  // namespace

const PyMethodDef kAppSoundMethods[] = {
    {"SndInit", SndInit, METH_NOARGS, nullptr},
    {"SndFInit", SndFInit, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

bool AddAppSound(PyObject*) { return true; }

}  // namespace script
