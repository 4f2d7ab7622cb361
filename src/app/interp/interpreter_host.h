// Starting and finalizing the embedded interpreter, and handing it the
// termination signals that reach a running script.
#pragma once

#include <string>
#include <vector>

namespace script {

// Configures (isolated, optimisation level 2, no bytecode writing) and
// initialises the interpreter with `argv` as sys.argv (the host installs
// its import hook next). False when the interpreter could not start.
bool InterpreterStart(const std::vector<std::string>& argv);
// Finalizes the interpreter; nothing of it survives to the next start.
void InterpreterStop();
bool InterpreterRunning();

// A termination signal (SIGTERM, SIGINT, SIGHUP) reaches a script that
// never returns to the engine (an endless loop outside the frame cycle):
// while the interpreter runs, a watcher thread hands the first signal to
// the interpreter, which raises it in the running script at its next
// instruction, as SystemExit (KeyboardInterrupt for SIGINT), so finally
// blocks and the end-of-pass save still run. A signal is raised in a pass
// at most once: where the engine itself raises the request (CycleRun), it
// notes so with TerminationDelivered.
void TerminationDelivered();
// Raises the termination request as above (unless it was raised already)
// and returns true, or false when no termination signal arrived.
bool TerminationRaise();

}  // namespace script
