// Parts of the App module, each defined beside the logic it exposes, in the
// layer that owns it; the host assembles the module from them
// (app/interp/app_module_py.cpp). Declared here, under every owner.
#pragma once

#include "script/py.h"

namespace script {

// Frame cycle and restart (app/cycle_py.cpp).
extern const PyMethodDef kAppCycleMethods[];
bool AddAppCycleConstants(PyObject* module);

// The main window and the desktop (app/window_py.cpp).
extern const PyMethodDef kAppWindowMethods[];

// Keyboard, mouse and joystick (app/ctrl_py.cpp).
extern const PyMethodDef kAppCtrlMethods[];

// Gamepads: functions, constants and the pad event handler, which is held
// until PadHandlerRelease (input/pad_py.cpp).
extern const PyMethodDef kAppPadMethods[];
bool AddAppPadConstants(PyObject* module);
PyObject* PadHandler();  // borrowed, or null
void PadHandlerRelease();

// Typed text: CtrlTextStart, CtrlTextStop, CtrlTextGet (input/ctrl_text_py.cpp).
extern const PyMethodDef kAppCtrlTextMethods[];

// The frame's scale mode in the window (app/window_scale_py.cpp).
extern const PyMethodDef kAppScaleMethods[];
bool AddAppScaleConstants(PyObject* module);

// Storage entries, the checksum and CustStgType (app/app_storage_py.cpp).
extern const PyMethodDef kAppStorageMethods[];
bool AddAppStorageTypes(PyObject* module);

// Settings: full screen and the values scripts keep by name (app/settings_py.cpp).
extern const PyMethodDef kAppSettingsMethods[];

// Utilities, paths and version, with the module's constants, RandType and
// ProfTimerType (app/app_utils_py.cpp, app_constants_py.cpp, rand_py.cpp,
// prof_timer_py.cpp).
extern const PyMethodDef kAppUtilMethods[];
bool AddAppUtilParts(PyObject* module);
bool AddAppConstants(PyObject* module);
bool AddAppRand(PyObject* module);
bool AddAppProfTimer(PyObject* module);

// Engine clock readings (app/time_py.cpp).
extern const PyMethodDef kAppTimeMethods[];

// The sound device: SndInit, SndFInit (app/snd_app_py.cpp).
extern const PyMethodDef kAppSoundMethods[];
bool AddAppSound(PyObject* module);

// The high-score table and its outside library (app/hscore_py.cpp).
extern const PyMethodDef kAppHScoreMethods[];

// The event-log library (services/evlog_py.cpp).
extern const PyMethodDef kAppLogMethods[];

}  // namespace script
