// The optional event-log library, libevlogging.so: bound once per process
// when the engine starts, handed the engine clock every frame, and let go
// at the end of the first host pass. Without it every log call answers
// false and does nothing, so scripts can log unconditionally.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shared_library.h"

namespace svc {

// The library's entry points: C calling convention, zero-ended Latin-1
// texts; "bool" results are the low byte of the return.
struct EventLogApi {
    uint8_t (*init)();
    void (*finit)();
    uint8_t (*send)();
    uint8_t (*isSendEnabled)();
    void (*frame)(int32_t gameTime);
    uint8_t (*gameStart)(const char* text);
    uint8_t (*gameStop)(const char* text);
    uint8_t (*lvlStart)(const char* text);
    uint8_t (*lvlStop)(const char* text);
    uint8_t (*evPositive)(const char* a, const char* b);
    uint8_t (*evNegative)(const char* a, const char* b);
    uint8_t (*bonusCollect)(const char* a, const char* b);
    uint8_t (*bonusUse)(const char* a, const char* b);
    uint8_t (*stateChange)(const char* text, double value);
    uint8_t (*menuChange)(const char* text);
};

class EventLog {
public:
    // Binds libevlogging.so beside the executable (`exeDir`), else through
    // the system's search, and calls its "Init". Nothing is bound when the
    // library or any of its 15 exports is missing or "Init" fails.
    bool Load(const std::string& exeDir);
    // The same from an explicit path (tests).
    bool LoadFrom(const std::string& path);
    bool Loaded() const { return library_.IsOpen(); }
    // The entry points; only valid while Loaded().
    const EventLogApi& Api() const { return api_; }
    // Passes the engine clock on when bound.
    void Frame(int32_t gameTime) const;
    // Calls "FInit" when bound, then unbinds for the rest of the process.
    void Shutdown();

private:
    bool Bind();

    platform::SharedLibrary library_;
    EventLogApi api_{};
};

EventLog& TheEventLog();

}  // namespace svc
