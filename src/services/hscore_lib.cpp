/*
 * Binds the high-score service library's exports to a table of function pointers, and caps the
 * place count the library reports. Each export name is paired with the byte offset of its field in
 * HScoreLibApi. Resolve passes the whole list to the shared-library binder. Load and LoadFrom open
 * the library and then resolve. Shutdown calls finit before it closes the library and clears the
 * pointers.
 */
#include "services/hscore_lib.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace svc {

namespace {

// The exports in binding order, each with the field of HScoreLibApi it
// fills.
using Export = platform::SharedLibrary::Export;

// The offset lets the binder write each resolved address into the matching field without naming
// the field.
#define BF_EXPORT(name, field) {name, offsetof(HScoreLibApi, field)}
const Export kExports[] = {
    BF_EXPORT("KwHScoreInit", init),
    BF_EXPORT("KwHScoreFInit", finit),
    BF_EXPORT("KwHScoreSend", send),
    BF_EXPORT("KwHScoreLook", look),
    BF_EXPORT("KwHScoreClear", clear),
    BF_EXPORT("KwHScoreValGet", valGet),
    BF_EXPORT("KwHScoreNameGet", nameGet),
    BF_EXPORT("KwHScoreNameSet", nameSet),
    BF_EXPORT("KwHScoreLastNameGet", lastNameGet),
    BF_EXPORT("KwHScoreHScoreNumbGet", placesGet),
    BF_EXPORT("KwHScoreComplNumbGet", rowsGet),
    BF_EXPORT("KwHScoreGameNew2", gameNew),
    BF_EXPORT("KwHScoreGameLifesGet", livesGet),
    BF_EXPORT("KwHScoreGameLifesAdd", livesAdd),
    BF_EXPORT("KwHScoreGameScoreAdd", scoreAdd),
    BF_EXPORT("KwHScoreGameLifesSet", livesSet),
    BF_EXPORT("KwHScoreGameScoreSet", scoreSet),
    BF_EXPORT("KwHScoreGameScoreGet", scoreGet),
    BF_EXPORT("KwHScoreGameSave", gameSave),
    BF_EXPORT("KwHScoreGameLoad", gameLoad),
    BF_EXPORT("KwHScoreGameEndOk", gameEndOk),
    BF_EXPORT("KwHScoreLvlNew", lvlNew),
};
#undef BF_EXPORT

}  // namespace

bool HScoreLibrary::Load(const std::string& exeDir) {
    if (Loaded()) return true;
    return library_.OpenBeside(exeDir, "HScoreDll") && Resolve();
}

bool HScoreLibrary::LoadFrom(const std::string& path) {
    if (Loaded()) return true;
    return library_.Open(path) && Resolve();
}

bool HScoreLibrary::Resolve() {
    HScoreLibApi api{};
    // Binding into a local copy leaves api_ unchanged when the binding fails.
    if (!library_.ExportsBind(kExports, &api)) return false;
    api_ = api;
    return true;
}

void HScoreLibrary::Shutdown() {
    if (!Loaded()) return;
    // finit is called while the library is still open, since Close comes after it.
    api_.finit();
    library_.Close();
    api_ = HScoreLibApi{};
}

HScoreLibrary& TheHScoreLibrary() {
    static HScoreLibrary library;
    return library;
}

// For example, 10 gives 10, 5000 gives 4096 and writes one line to stderr, and 0 or -3 gives 0.
uint32_t HScoreLibPlacesBound(int32_t reported) {
    if (reported <= 0) return 0;
    if (reported <= kHScoreLibMaxPlaces) return static_cast<uint32_t>(reported);
    std::fprintf(stderr, "brackenfold: the high-score library reports %d places; the first %d are read\n", reported,
                 kHScoreLibMaxPlaces);
    return kHScoreLibMaxPlaces;
}

}  // namespace svc
