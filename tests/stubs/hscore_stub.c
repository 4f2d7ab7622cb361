/* A stand-in for the high-score service library libHScoreDll.so: a table of
 * places x rows entries named "<name><place>" with the score 1000 - place,
 * and the running game's counters. "KwHScoreGameEndOk" reports the lives
 * as the place reached, so a test chooses it. Every call is recorded (see
 * stub_log.h). Built with HSCORE_STUB_INCOMPLETE it lacks "KwHScoreLvlNew". */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "stub_log.h"

#define EXPORT __attribute__((visibility("default")))

static int32_t gPlaces, gRows, gLives, gScore;
static char gName[64] = "stub";
static char gText[80];

EXPORT void KwHScoreInit(int32_t places, int32_t rows, const char* name) {
    StubLog("KwHScoreInit %d %d %s", places, rows, name);
    gPlaces = places;
    gRows = rows;
    snprintf(gName, sizeof gName, "%s", name);
}
EXPORT void KwHScoreFInit(void) { StubLog("KwHScoreFInit"); }
EXPORT void KwHScoreSend(void) { StubLog("KwHScoreSend"); }
EXPORT void KwHScoreLook(void) { StubLog("KwHScoreLook"); }
EXPORT void KwHScoreClear(const char* name) { StubLog("KwHScoreClear %s", name); }
EXPORT int32_t KwHScoreValGet(int32_t place, int32_t row) {
    StubLog("KwHScoreValGet %d %d", place, row);
    return 1000 - place;
}
EXPORT const char* KwHScoreNameGet(int32_t place, int32_t row) {
    StubLog("KwHScoreNameGet %d %d", place, row);
    snprintf(gText, sizeof gText, "%s%d", gName, place);
    return gText;
}
EXPORT void KwHScoreNameSet(int32_t place, const char* name, int32_t row) {
    StubLog("KwHScoreNameSet %d %s %d", place, name, row);
}
EXPORT const char* KwHScoreLastNameGet(void) { return gName; }
/* BF_STUB_PLACES, when set, is the number of places reported instead. */
EXPORT int32_t KwHScoreHScoreNumbGet(void) {
    const char* forced = getenv("BF_STUB_PLACES");
    return forced ? (int32_t)strtol(forced, NULL, 10) : gPlaces;
}
EXPORT int32_t KwHScoreComplNumbGet(void) { return gRows; }
EXPORT void KwHScoreGameNew2(int32_t lives, int32_t second) {
    StubLog("KwHScoreGameNew2 %d %d", lives, second);
    gLives = lives;
    gScore = 0;
}
EXPORT int32_t KwHScoreGameLifesGet(void) { return gLives; }
EXPORT void KwHScoreGameLifesAdd(int32_t d) { StubLog("KwHScoreGameLifesAdd %d", d); gLives += d; }
EXPORT void KwHScoreGameScoreAdd(int32_t d) { StubLog("KwHScoreGameScoreAdd %d", d); gScore += d; }
EXPORT void KwHScoreGameLifesSet(int32_t v) { StubLog("KwHScoreGameLifesSet %d", v); gLives = v; }
EXPORT void KwHScoreGameScoreSet(int32_t v) { StubLog("KwHScoreGameScoreSet %d", v); gScore = v; }
EXPORT int32_t KwHScoreGameScoreGet(void) { return gScore; }
EXPORT void KwHScoreGameSave(const char* name) { StubLog("KwHScoreGameSave %s", name ? name : "(null)"); }
/* The result's upper bytes are set to show that only the low byte counts. */
EXPORT int32_t KwHScoreGameLoad(int32_t zero, const char* name) {
    StubLog("KwHScoreGameLoad %d %s", zero, name ? name : "(null)");
    return name && strcmp(name, "saved") == 0 ? 0x101 : 0x100;
}
EXPORT int32_t KwHScoreGameEndOk(void) { StubLog("KwHScoreGameEndOk"); return gLives; }
#ifndef HSCORE_STUB_INCOMPLETE
EXPORT void KwHScoreLvlNew(int32_t level) { StubLog("KwHScoreLvlNew %d", level); }
#endif
