// The one process-wide application object shared by the host parts.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "input/joystick.h"
#include "platform/clock.h"

struct _object;
typedef _object PyObject;

namespace app {

enum HostFlags : uint32_t {
    kFlagCycleRunning = 1u << 0,
    kFlagWindowActive = 1u << 1,
    kFlagDropQueuedClose = 1u << 2,
    kFlagMousePresent = 1u << 3,
    kFlagMinimized = 1u << 4,
    kFlagClipWanted = 1u << 7,
};

enum RestartMode : int32_t {
    kReStartModeCfg = 0,
    kReStartModeReStart = 2,
    kReStartModeNone = 3,
};

// Engine modules in creation order.
enum ModuleIndex {
    kModApp, kModStrHost, kModDSound, kModDDraw, kModGameBase, kModSQLite, kModCustImg,
    kModSoundMod, kModFuzzyBase, kModuleCount
};

struct AppHost {
    uint32_t flags = 0;
    void* mainWnd = nullptr;
    uint32_t lastTick = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    uint32_t mouseButtons = 0;
    uint32_t keyBits[8] = {};
    int32_t iconId = 0;
    PyObject* modules[kModuleCount] = {};
    // Cycle callables, borrowed while CycleRun runs.
    PyObject* cbUpdate = nullptr;
    PyObject* cbRender = nullptr;
    PyObject* cbKey = nullptr;
    PyObject* cbMouseButton = nullptr;
    PyObject* cbMouseMove = nullptr;
    PyObject* cbJoystick = nullptr;
    int32_t& gameTime = platform::GameTimeMs();  // the process's game clock
    int32_t frameTime = 0;
    input::JoystickState joystick;
    Settings settings;
    std::string exeDir;    // ends in '/'
    std::string exeName;   // without folder and extension
    std::string commonDir; // shared data folder, ends in '/', or empty
    std::string dataDir;   // folder of the storages, ends in '/'
    int32_t restartMode = kReStartModeNone;
};

AppHost& Host();

}  // namespace app
