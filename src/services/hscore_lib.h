// The optional high-score service library, libHScoreDll.so: once a script
// binds it, the high-score functions forward to it instead of the local
// table. All 22 exports must be present, or it is not used at all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shared_library.h"

namespace svc {

// The library's entry points: C calling convention, 32-bit integers,
// zero-ended Latin-1 texts; "bool" results are the low byte of the return.
struct HScoreLibApi {
    void (*init)(int32_t places, int32_t rows, const char* name);
    void (*finit)();
    void (*send)();
    void (*look)();
    void (*clear)(const char* name);
    int32_t (*valGet)(int32_t place, int32_t row);
    const char* (*nameGet)(int32_t place, int32_t row);
    void (*nameSet)(int32_t place, const char* name, int32_t row);
    void* lastNameGet;  // resolved, never called
    int32_t (*placesGet)();
    int32_t (*rowsGet)();
    void (*gameNew)(int32_t lives, int32_t second);
    int32_t (*livesGet)();
    void (*livesAdd)(int32_t delta);
    void (*scoreAdd)(int32_t delta);
    void (*livesSet)(int32_t value);
    void (*scoreSet)(int32_t value);
    int32_t (*scoreGet)();
    void (*gameSave)(const char* name);
    uint8_t (*gameLoad)(int32_t zero, const char* name);
    int32_t (*gameEndOk)();
    void (*lvlNew)(int32_t level);
};

class HScoreLibrary {
public:
    // Binds libHScoreDll.so beside the executable (`exeDir`), else through
    // the system's search. True when it is (or already was) bound; no
    // export is called.
    bool Load(const std::string& exeDir);
    // The same from an explicit path (tests).
    bool LoadFrom(const std::string& path);
    bool Loaded() const { return library_.IsOpen(); }
    const HScoreLibApi& Api() const { return api_; }
    // Calls "KwHScoreFInit" when bound, then unbinds.
    void Shutdown();

private:
    bool Resolve();

    platform::SharedLibrary library_;
    HScoreLibApi api_{};
};

HScoreLibrary& TheHScoreLibrary();

// The most places a row of the library's table is read with: a library that
// reports more (a broken or hostile one: 50 million places would take
// minutes and gigabytes) is read up to here, with one line on stderr; a
// negative count is none.
constexpr int32_t kHScoreLibMaxPlaces = 4096;
uint32_t HScoreLibPlacesBound(int32_t reported);

}  // namespace svc
