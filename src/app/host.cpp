#include "app/host.h"

#include <cstdio>

#include "app/app_host.h"
#include "app/command_line.h"
#include "app/config_dialog.h"
#include "app/cycle.h"
#include "app/dev_loop.h"
#include "app/game_identity.h"
#include "app/host_devices.h"
#include "app/interp/import_hook.h"
#include "app/interp/interpreter_host.h"
#include "app/settings.h"
#include "app/usage.h"
#include "gamebase/engine_clock.h"
#include "platform/end_requests.h"
#include "platform/paths.h"
#include "script/engine_modules.h"
#include "script/interpreter.h"
#include "script/test_parts.h"
#include "services/evlog.h"
#include "services/hscore_lib.h"
#include "sound/snd_device.h"
#include "storage/storage_set.h"

namespace app {

namespace {

using ModuleGetter = script::EngineModule& (*)();
const ModuleGetter kModuleOrder[kModuleCount] = {
    script::AppModule,      script::StrHostModule, script::DSoundModule,
    script::DDrawModule,    script::GameBaseModule, script::SQLiteModule,
    script::CustImgModule,  script::SoundModModule, script::FuzzyBaseModule,
};

uint32_t GameClockRead() { return static_cast<uint32_t>(Host().gameTime); }

// The game folder given on the command line, ending in '/', or empty.
std::string g_gameFolder;

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

void ComputeCommonDir(AppHost& h) {
    std::string base = platform::DataHome();
    h.commonDir.clear();
    if (base.empty()) return;
    // A fresh account may not have ~/.local/share yet.
    platform::MakeDirPath(base);
    // "<maker>/<name>" of the game (game_identity.h), one folder at a time.
    const GameIdentity& id = ActiveIdentity();
    const std::string parts[] = {id.declared ? id.maker : "Wendmark", id.declared ? id.name : "Brackenfold"};
    std::string dir = base;
    for (const std::string& part : parts) {
        dir += "/" + part;
        platform::MakeDir(dir);
    }
    h.commonDir = dir + "/";
}

bool OpenStorages(std::string* failure = nullptr) {
    std::string why;
    if (Host().dataDir.empty()) {
        std::fprintf(stderr,
                     "brackenfold: cannot start the game: the executable's folder cannot be found (set "
                     "BRACKENFOLD_DATA to the game's folder)\n");
        return false;
    }
    gl::StorageSet& set = gl::TheStorageSet();
    if (set.Open(Host().dataDir, "strings.bin", "Eng", &why)) {
        GameIdentityRefresh();
        return true;
    }
    if (failure) *failure = why;
    std::fprintf(stderr, "brackenfold: cannot start the game: %s\n", why.c_str());
    // A game run from folders writes its texts as strings.txt, which the
    // folder turns into strings.bin: name the file that was meant.
    if (why.rfind("string table", 0) == 0 && set.Slot(gl::StorageSet::kCount - 1).fromFolder) {
        std::fprintf(stderr,
                     "brackenfold: a game folder keeps its texts in \"strings.txt\" (for example %spelk/strings.txt): "
                     "a first line \"key<TAB>Eng\", then a key and its text a line, such as "
                     "\"StrMainWndTitle<TAB>My Game\"\n",
                     set.Folder().c_str());
    }
    return false;
}

}  // namespace

void ComputePaths() {
    AppHost& h = Host();
    std::string exe = platform::ExecutablePath();
    size_t slash = exe.rfind('/');
    // Unknown (no /proc): empty, never the current folder, so nothing (no
    // storage, no library) is taken from wherever the process was started.
    h.exeDir = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? exe : exe.substr(slash + 1);
    size_t dot = file.rfind('.');
    h.exeName = (dot == std::string::npos || dot == 0) ? file : file.substr(0, dot);
    h.dataDir = DataDirFind(g_gameFolder, platform::EnvOr("BRACKENFOLD_DATA", ""), h.exeDir);
    platform::GameDataDirSet(h.dataDir);
}

std::string DataDirFind(const std::string& gameFolder, const std::string& envData, const std::string& exeDir) {
    if (!gameFolder.empty()) return WithSlash(gameFolder);
    if (!envData.empty()) return WithSlash(envData);
    // Without the executable's folder there is no default: storages are
    // never looked for in the current folder.
    if (exeDir.empty()) return std::string();
    // An installed engine (bin/brackenfold) keeps its game in
    // ../share/brackenfold/; storages beside the executable come first.
    if (!GameFolderCheck(exeDir)) {
        const std::string shared = exeDir + "../share/brackenfold/";
        if (GameFolderCheck(shared)) return shared;
    }
    return exeDir;
}

bool HostInit(const std::vector<std::string>& argv, int iconId) {
    AppHost& h = Host();
    h.iconId = iconId;
    ComputePaths();
    ComputeCommonDir(h);
    // The sound side finds the tracker player library beside the program
    // and keeps the levels scripts set in the settings.
    snd::SndHostLinksSet({h.exeDir, {&h.settings.soundVolume, &h.settings.musicVolume}});
    if (!script::InterpreterStart(argv)) return false;
    if (!script::InstallImportHook()) {
        PyErr_Print();
        return false;
    }
    script::ImportSiteThroughHook();
    HostJoystickOpen();
    HostPadsOpen();

    for (int i = 0; i < kModuleCount; ++i) {
        script::EngineModule& def = kModuleOrder[i]();
        h.modules[i] = def.Create();
        if (!h.modules[i]) {
            std::fprintf(stderr, "brackenfold: module %s could not be created\n", def.Name());
            PyErr_Print();
            if (i == kModApp || i == kModSoundMod || i == kModFuzzyBase) return false;
        }
    }
    // The test module lives in sys.modules only; nothing else holds it.
    if (script::TestModuleWanted()) {
        PyObject* test = script::TestModule().Create();
        if (!test) PyErr_Print();
        Py_XDECREF(test);
    }
    return true;
}

bool RunMain(int* status) {
    AppHost& h = Host();
    h.restartMode = kReStartModeNone;
    *status = kExitOk;
    PyObject* mainMod = PyImport_AddModule("__main__");  // borrowed
    PyObject* globals = mainMod ? PyModule_GetDict(mainMod) : nullptr;
    // Imported from C through the import hook, so a traceback of Main
    // starts at Main's own lines (no "<string>" frame of an import line).
    PyObject* r = globals ? PyImport_ImportModule("Main") : nullptr;
    if (r) {
        const int bound = PyDict_SetItemString(globals, "Main", r);
        Py_DECREF(r);
        if (bound == 0) return true;
    }
    const bool exitAsked = script::ExitRequestPending();
    // Ctrl+C ends the game, whatever restart the script asked for before.
    if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) h.restartMode = kReStartModeNone;
    *status = script::ReportMainEnd();
    return exitAsked;
}

void HostShutdown() {
    AppHost& h = Host();
    // The outside libraries go first: the high-score library is bound
    // again by the script of the next pass if it wants it; the event log
    // is bound only once per process, so it stays off after a restart.
    svc::TheHScoreLibrary().Shutdown();
    svc::TheEventLog().Shutdown();
    for (PyObject*& m : h.modules) Py_CLEAR(m);
    HostPadsClose();
    h.cbUpdate = h.cbRender = h.cbKey = nullptr;
    h.cbMouseButton = h.cbMouseMove = h.cbJoystick = nullptr;
    // Buffers and streams released while the interpreter finalizes find
    // sound off.
    snd::SndFInit();
    HostWindowShutdown();
    if (script::InterpreterRunning()) script::RemoveImportHook();
    script::InterpreterStop();
}

int EngineMain(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (argc > 1 && UsageWanted(argv[1])) return kExitOk;
    // `brackenfold mygame/`: the folder holds the game's storages; the game
    // sees the arguments after it, as if the engine had been started there.
    g_gameFolder = GameFolderArgGet(argc > 1 ? argv[1] : nullptr);
    if (!g_gameFolder.empty()) args.erase(args.begin() + 1);
    const bool dialog = DialogFlagWanted(args.size() > 1 ? args[1].c_str() : nullptr);
    AppHost& h = Host();
    ComputePaths();
    // A process started only for the dialog cannot do anything without a
    // display or without the dialog's plug-in: it says so and leaves the
    // settings as they are.
    std::string why;
    bool missing = false;
    if (dialog && !ConfigDialogAvailable(&why, &missing)) {
        ConfigDialogUnavailableSay(why, missing);
        return 1;
    }
    // Before any backend starts, so SDL leaves the signals to the engine.
    platform::EndRequestsCatch();
    // The game framework's cell locks and timers read the game clock that
    // the frame cycle advances.
    gb::EngineClockInstall(GameClockRead);
    svc::TheEventLog().Load(h.exeDir);
    // The game's own settings store from the first pass on.
    GameIdentityProbe(h.dataDir);
    SettingsLoad();
    int status = kExitOk;
    for (;;) {
        h.restartMode = kReStartModeNone;
        SettingsLoad();
        DevPassPrepare();
        if (dialog) {
            status = OpenStorages() ? kExitOk : kExitNoContent;
            if (status == kExitOk) ConfigDialogRun();
        } else if (!OpenStorages(&why)) {
            status = kExitNoContent;
            // While developing from folders: shown until a fix is saved
            // (then DevReloadPending starts a fresh pass below).
            DevStoragesWait(h.dataDir, why);
            HostShutdown();
        } else {
            DevPassBegin();
            if (!HostInit(args, 100)) {
                status = kExitEngineFailed;
            } else if (!RunMain(&status)) {
                DevShowMainFailure();
            }
            HostShutdown();
        }
        DevPassEnd();
        gl::TheStorageSet().Close();
        SettingsSave();
        // A signal or a lost storage ends the process after this pass.
        if (EndRequested()) {
            status = EndRequestStatus();
            break;
        }
        // A saved file of a game run from folders: a fresh pass, whatever
        // the script asked for.
        if (DevReloadPending()) continue;
        if (h.restartMode == kReStartModeCfg) {
            SettingsLoad();
            if (OpenStorages()) ConfigDialogRun();
            gl::TheStorageSet().Close();
            SettingsSave();
            continue;
        }
        if (h.restartMode != kReStartModeReStart) break;
    }
    SettingsSave();
    svc::TheEventLog().Shutdown();  // a dialog-only process has not let it go yet
    return status;
}

}  // namespace app
