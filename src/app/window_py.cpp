// App functions of the main window and the desktop.
#include <string>
#include <vector>

#include "app/app_host.h"
#include "app/command_line.h"
#include "app/game_identity.h"
#include "app/host_devices.h"
#include "app/main_window.h"
#include "gfx/display_host.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "script/app_parts.h"
#include "script/fast_args.h"

namespace script {

namespace {

PyObject* GfxInit(PyObject*, PyObject* args) {
    // Any nonzero value turns linear filtering on.
    unsigned char linearFilter = 0;
    if (!ParseArgs(args, "b:GfxInit", &linearFilter)) return nullptr;
    // Asking again replaces the window (and its device) with a new one made
    // from the current settings.
    if (app::MainWindow()) {
        // The device is made on the window, so it is released before the window is destroyed.
        gfx::GfxDeviceRelease();
        app::MainWindowDestroy();
    }
    // When no window can be made, no device is attempted and the script gets False.
    if (!app::MainWindowCreate()) Py_RETURN_FALSE;
    const app::Settings& s = app::Host().settings;
    // Full screen and colour depth come from the settings as they stand now, so a changed setting
    // takes effect on the next GfxInit.
    return PyBool_FromLong(app::GfxDeviceCreate(*app::MainWindow(), s.fullScreen, s.colorDepth, linearFilter != 0));
}

PyObject* GfxFInit(PyObject*, PyObject*) {
    gfx::GfxDeviceRelease();
    app::MainWindowDestroy();
    Py_RETURN_NONE;
}

PyObject* ModAlreadyStart(PyObject*, PyObject*) {
    // The instance name is built from the active game's window class and the caption.
    // InstanceSignal succeeding means another process answered, so the result is inverted into
    // "this is the first start".
    const std::string name = platform::InstanceName(app::ActiveIdentity().WindowClass(), app::MainWindowCaption());
    return PyBool_FromLong(!platform::InstanceSignal(name));
}

PyObject* ModIsActive(PyObject*, PyObject*) {
    // The flag test yields a nonzero bit mask, which PyBool_FromLong turns into True.
    return PyBool_FromLong(app::Host().flags & app::kFlagWindowActive);
}

// It takes keyword arguments only so that any call shape is accepted; without a window it does
// nothing.
PyObject* ModMinMainWnd(PyObject*, PyObject*, PyObject*) {
    if (platform::Window* w = app::MainWindow()) w->Minimize();
    Py_RETURN_NONE;
}

PyObject* ModClipSet(PyObject*, PyObject* args) {
    unsigned char wanted = 1;
    // With "|" the argument is optional, and the default 1 asks for confinement.
    if (!ParseArgs(args, "|b:ModClipSet", &wanted)) return nullptr;
    app::AppHost& h = app::Host();
    const bool on = wanted != 0;
    // Asking for the state already held returns at once and leaves the window alone.
    if (on == ((h.flags & app::kFlagClipWanted) != 0)) Py_RETURN_NONE;
    if (on) {
        h.flags |= app::kFlagClipWanted;
    } else {
        h.flags &= ~app::kFlagClipWanted;
    }
    // While the window is inactive only the flag changes; activation confines the pointer later
    // because the flag stays set.
    if (h.flags & app::kFlagWindowActive) {
        if (platform::Window* w = app::MainWindow()) w->SetConfine(on);
    }
    Py_RETURN_NONE;
}

// Converter for "O&": a path-like argument in the file-system encoding.
int PathArg(PyObject* o, void* target) {
    PyObject* bytes = nullptr;
    // PyUnicode_FSConverter accepts str, bytes or an os.PathLike and yields a new bytes object; on
    // failure a Python error is already set.
    if (!PyUnicode_FSConverter(o, &bytes)) return 0;
    *static_cast<std::string*>(target) = std::string(PyBytes_AS_STRING(bytes), PyBytes_GET_SIZE(bytes));
    // The bytes object is released once its contents are copied.
    Py_DECREF(bytes);
    return 1;
}

PyObject* ModSpawnProcess(PyObject*, PyObject* args) {
    std::string file, params, folder;
    // Only file is required; params and folder stay empty when left out.
    if (!ParseArgs(args, "O&|O&O&:ModSpawnProcess", PathArg, &file, PathArg, &params, PathArg, &folder)) {
        return nullptr;
    }
    // The parameters are split into separate arguments rather than handed to a shell.
    const std::vector<std::string> argv = app::SplitCommandLine(params);
    return PyBool_FromLong(platform::ShellOpen(file, argv, folder));
}

}  // namespace

const PyMethodDef kAppWindowMethods[] = {
    {"GfxInit", GfxInit, METH_VARARGS,
     "GfxInit(linearFilter) -> bool\n"
     "Opens the game window and the display device from the settings (800 x 600 frame, "
     "windowed or full screen); linearFilter smooths scaled images. Calling it again "
     "replaces the window.\n"
     "Arguments:\n"
     "  linearFilter (int): True (or 1) smooths images drawn scaled; False keeps their pixels sharp."},
    {"GfxFInit", GfxFInit, METH_NOARGS,
     "GfxFInit()\n"
     "Releases the display device and closes the game window."},
    {"ModAlreadyStart", ModAlreadyStart, METH_NOARGS,
     "ModAlreadyStart() -> bool\n"
     "False when another process already shows this game's window (it is brought to "
     "the front); True otherwise."},
    {"ModIsActive", ModIsActive, METH_NOARGS,
     "ModIsActive() -> bool\n"
     "True while the game window is the active window."},
    {"ModMinMainWnd", KwFunc(ModMinMainWnd), METH_VARARGS | METH_KEYWORDS,
     "ModMinMainWnd(*args)\n"
     "Minimizes the game window; arguments are ignored.\n"
     "Arguments:\n"
     "  *args (Any): ignored."},
    {"ModClipSet", ModClipSet, METH_VARARGS,
     "ModClipSet(wanted=True)\n"
     "Confines the mouse pointer to the game window while it is active (False releases "
     "it).\n"
     "Arguments:\n"
     "  wanted (int): True (or 1) confines the pointer; False releases it."},
    {"ModSpawnProcess", ModSpawnProcess, METH_VARARGS,
     "ModSpawnProcess(file, params='', folder='')\n"
     "Runs the executable file with params split like a command line (no shell) in "
     "folder; documents and URLs are opened with the desktop's default program.\n"
     "Arguments:\n"
     "  file (str): the program, document or URL to open.\n"
     "  params (str): the program's arguments, split like a command line (no shell).\n"
     "  folder (str): the folder the program runs in; '' keeps the current one."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
