/*
 * Opens the event-log library, binds its exports by name into an EventLogApi through a table of
 * field offsets, and calls its Init before the entry points are published in api_. Load and
 * LoadFrom do nothing while the library is already open. Shutdown calls FInit, closes the library
 * and zeroes the entry points, after which Loaded() is false.
 */
#include "services/evlog.h"

#include <cstddef>
#include <cstring>


namespace svc {

namespace {

using Export = platform::SharedLibrary::Export;

// The exports in binding order.
#define BF_EXPORT(name, field) {name, offsetof(EventLogApi, field)}
// Each entry pairs an export name with the offset of the function-pointer field it fills, so
// ExportsBind can write every field of one EventLogApi.
const Export kExports[] = {
    BF_EXPORT("Init", init),
    BF_EXPORT("FInit", finit),
    BF_EXPORT("Send", send),
    BF_EXPORT("IsSendEnabled", isSendEnabled),
    BF_EXPORT("Frame", frame),
    BF_EXPORT("LogGameStart", gameStart),
    BF_EXPORT("LogGameStop", gameStop),
    BF_EXPORT("LogLvlStart", lvlStart),
    BF_EXPORT("LogLvlStop", lvlStop),
    BF_EXPORT("LogEvPositive", evPositive),
    BF_EXPORT("LogEvNegative", evNegative),
    BF_EXPORT("LogBonusCollect", bonusCollect),
    BF_EXPORT("LogBonusUse", bonusUse),
    BF_EXPORT("LogStateChange", stateChange),
    BF_EXPORT("LogMenuChange", menuChange),
};
#undef BF_EXPORT

}  // namespace

bool EventLog::Load(const std::string& exeDir) {
    if (Loaded()) return true;
    return library_.OpenBeside(exeDir, "evlogging") && Bind();
}

bool EventLog::LoadFrom(const std::string& path) {
    if (Loaded()) return true;
    return library_.Open(path) && Bind();
}

bool EventLog::Bind() {
    // Binding fills a local copy, and api_ is assigned only after Init succeeds; a failing Init
    // closes the library so Loaded() reports false.
    EventLogApi api{};
    if (!library_.ExportsBind(kExports, &api)) return false;
    if (!api.init()) {
        library_.Close();
        return false;
    }
    api_ = api;
    return true;
}

void EventLog::Frame(int32_t gameTime) const {
    if (Loaded()) api_.frame(gameTime);
}

void EventLog::Shutdown() {
    if (!Loaded()) return;
    api_.finit();
    library_.Close();
    api_ = EventLogApi{};
}

EventLog& TheEventLog() {
    static EventLog log;
    return log;
}

}  // namespace svc

