// Requests to end the process that arrive as signals: SIGTERM, SIGINT and
// SIGHUP, and a read of a mapped file that was cut short on disk (SIGBUS).
// The handlers only take note; the engine looks at the notes between frames
// and ends through its normal shutdown, settings saved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Installs the handlers; once is enough, again does nothing. Installed
// before SDL starts, they keep SDL from turning SIGINT and SIGTERM into
// quit events, so every video backend ends the same way. A second
// termination signal while the first is still being handled ends the
// process at once (a script stuck in a loop never reaches a frame).
void EndRequestsCatch();

// The first termination signal received, 0 when none, and its name
// ("SIGTERM", "SIGINT", "SIGHUP").
int TerminationSignal();
const char* TerminationSignalName();

// Waits up to `timeoutMs` for the first termination signal; true once it
// has arrived (at once when it already has). TerminationWaitWake ends one
// wait early without a signal (false). For a thread that passes the request
// on to code that never returns to the engine's checks.
bool TerminationWait(int timeoutMs);
void TerminationWaitWake();

// Mapped files whose reads are guarded: a read past the file's end on disk
// (it shrank after it was mapped) finds zero bytes instead of a SIGBUS, and
// the file is noted as lost. Slots are limited; a mapping that finds none
// free is simply not guarded.
void MappingGuard(const uint8_t* base, size_t size, const char* path);
void MappingUnguard(const uint8_t* base);
// The path of the first guarded file read after it shrank, or null.
const char* MappingLost();

// Tests only: forgets the notes taken so far.
void EndRequestsResetForTest();

}  // namespace platform
