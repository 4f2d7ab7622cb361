// The App module's integer constants: control slots, joystick keys, the
// virtual-key codes scripts compare against, and the high-score name length.
// The restart modes sit with the restart function in app/cycle_py.cpp.
#include "script/app_parts.h"
#include "script/module_builder.h"

namespace script {

namespace {

const IntConstant kAppConstants[] = {
    // Mouse buttons.
    {"CtrlMouseLeft", 0},
    {"CtrlMouseRight", 1},
    {"CtrlMouseMid", 2},
    // Control keys: note Right before Top here, but Top before Right for
    // the joystick below.
    {"CtrlKeyLeft", 0},
    {"CtrlKeyRight", 1},
    {"CtrlKeyTop", 2},
    {"CtrlKeyBottom", 3},
    {"CtrlKeyFire1", 4},
    {"CtrlKeyFire2", 5},
    {"CtrlJoyLeft", 0},
    {"CtrlJoyTop", 1},
    {"CtrlJoyRight", 2},
    {"CtrlJoyBottom", 3},
    {"CtrlJoyFire1", 4},
    {"CtrlJoyFire2", 5},
    // Joystick keys as reported to the joystick handler.
    {"VKJoyLeft", 0},
    {"VKJoyTop", 1},
    {"VKJoyRight", 2},
    {"VKJoyBottom", 3},
    {"VKJoyBtn1", 4},
    {"VKJoyBtn2", 5},
    {"VKJoyBtn3", 6},
    {"VKJoyBtn4", 7},
    {"HScoreNameLen", 14},
    // Virtual-key codes.
    {"VK_BACK", 8},
    {"VK_TAB", 9},
    {"VK_RETURN", 13},
    {"VK_SHIFT", 16},
    {"VK_CONTROL", 17},
    {"VK_MENU", 18},
    {"VK_PAUSE", 19},
    {"VK_ESCAPE", 27},
    {"VK_SPACE", 32},
    {"VK_PRIOR", 33},
    {"VK_NEXT", 34},
    {"VK_END", 35},
    {"VK_HOME", 36},
    {"VK_LEFT", 37},
    {"VK_UP", 38},
    {"VK_RIGHT", 39},
    {"VK_DOWN", 40},
    {"VK_DELETE", 46},
    {"VK_F1", 112},
    {"VK_F2", 113},
    {"VK_F3", 114},
    {"VK_F4", 115},
    {"VK_F5", 116},
    {"VK_F6", 117},
    {"VK_F7", 118},
    {"VK_F8", 119},
    {"VK_F9", 120},
    {"VK_F10", 121},
    {"VK_F11", 122},
    {"VK_F12", 123},
    {nullptr, 0},
};

}  // namespace

bool AddAppConstants(PyObject* module) { return AddIntConstants(module, kAppConstants); }

}  // namespace script
