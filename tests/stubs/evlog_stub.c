/* A stand-in for the event-log library libevlogging.so. "Init" fails when
 * BF_EVLOG_INIT is "0". The logging calls succeed unless their first text
 * is "fail", and a first text of "high" returns 0x100 (only the low byte
 * counts, so that is a failure too). Every call is recorded (see
 * stub_log.h). */
#include <stdint.h>
#include <string.h>

#include "stub_log.h"

#define EXPORT __attribute__((visibility("default")))

static int32_t Result(const char* text) {
    if (strcmp(text, "fail") == 0) return 0;
    if (strcmp(text, "high") == 0) return 0x100;
    return 1;
}

EXPORT int32_t Init(void) {
    const char* want = getenv("BF_EVLOG_INIT");
    int ok = !(want && strcmp(want, "0") == 0);
    StubLog("Init %d", ok);
    return ok;
}
EXPORT void FInit(void) { StubLog("FInit"); }
EXPORT int32_t Send(void) { StubLog("Send"); return 1; }
EXPORT int32_t IsSendEnabled(void) { StubLog("IsSendEnabled"); return 0; }
EXPORT void Frame(int32_t time) { StubLog("Frame %d", time); }
#define ONE(name) \
    EXPORT int32_t name(const char* a) { StubLog(#name " %s", a); return Result(a); }
#define TWO(name) \
    EXPORT int32_t name(const char* a, const char* b) { StubLog(#name " %s %s", a, b); return Result(a); }
ONE(LogGameStart)
ONE(LogGameStop)
ONE(LogLvlStart)
ONE(LogLvlStop)
TWO(LogEvPositive)
TWO(LogEvNegative)
TWO(LogBonusCollect)
TWO(LogBonusUse)
ONE(LogMenuChange)
EXPORT int32_t LogStateChange(const char* a, double v) { StubLog("LogStateChange %s %g", a, v); return Result(a); }
