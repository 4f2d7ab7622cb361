// App functions of the sound device: SndInit and SndFInit.
#include "script/app_parts.h"
#include "sound/snd_device.h"

namespace script {

namespace {

// The result of snd::SndInit is not read; True is returned in every case, as the docstring states.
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
    {"SndInit", SndInit, METH_NOARGS,
     "SndInit() -> bool\n"
     "Opens the sound device (16-bit stereo at 44100 Hz) with the effects and music "
     "levels of the settings; always True (without a device the sound goes to the null output)."},
    {"SndFInit", SndFInit, METH_NOARGS,
     "SndFInit()\n"
     "Closes the sound device; the engine also closes it at the end of every run."},
    {nullptr, nullptr, 0, nullptr},
};

// Adds nothing to the module it is handed and always reports success.
bool AddAppSound(PyObject*) { return true; }

}  // namespace script
