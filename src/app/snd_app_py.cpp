// App functions of the sound device: SndInit and SndFInit.
#include "app/app_host.h"
#include "script/app_parts.h"
#include "sound/snd_device.h"

namespace script {

namespace {

PyObject* SndInit(PyObject*, PyObject*) {
    const app::AppHost& h = app::Host();
    // The window and both volume levels are read from the host at the moment of the call.
    snd::SndInit({h.mainWnd, h.settings.soundVolume, h.settings.musicVolume});
    // Returns True whatever the device did.
    Py_RETURN_TRUE;
}

PyObject* SndFInit(PyObject*, PyObject*) {
    snd::SndFInit();
    Py_RETURN_NONE;
}

}  // namespace

// The table ends with an all-null entry.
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

// The sound part adds nothing to the module beyond its methods, so this step cannot fail.
bool AddAppSound(PyObject*) { return true; }

}  // namespace script
