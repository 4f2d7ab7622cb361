// Calling scripts and reporting what they raise: what every module's glue
// uses. Starting and stopping the interpreter is the host's
// (app/interp/interpreter_host.h).
#pragma once

#include <string>

#include "script/py.h"

namespace script {

// Prints the pending exception with its traceback (source lines included,
// see error_report.h) to the script's stderr and clears it. SystemExit is
// cleared without printing and reported as true, so a script calling
// sys.exit() ends the game through the engine's normal shutdown.
bool ReportScriptError();

// True when the pending exception asks the game to end: SystemExit or
// KeyboardInterrupt. Every place that calls into a script and prints what
// fails passes such a request on to its caller instead, so it ends the
// cycle and the pass as it would at the top level of Main.
bool ExitRequestPending();

// How the pass ends after Main raised `pending exception`: SystemExit gives
// the exit status of its code (None 0, an integer itself, anything else is
// printed and gives 1), KeyboardInterrupt is printed and gives 130, any
// other exception is printed and gives 1. Clears the exception.
int ReportMainEnd();

// Adds `note` to the pending exception (shown under its message in the
// traceback), for errors whose message is fixed but whose cause is known.
void ErrorNoteAdd(const std::string& note);

// The one way the engine calls a script callable: arguments built from a
// tuple format such as "(l)" or "()", an exception printed with its traceback
// and cleared, the result dropped. An exit request (see ExitRequestPending)
// is left pending and the result is false.
bool ScriptCall(PyObject* callable, const char* format, ...);

}  // namespace script
