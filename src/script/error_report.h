// How script errors reach the developer. Every error the engine prints goes
// through ReportScriptError (interpreter.h): the traceback is formatted by
// the interpreter's traceback module, so source lines of scripts read from
// storages show (see SourceLinesRegister) along with exception notes.
//
// While a game runs from folders (developing), reporting also collapses an
// identical traceback that repeats (every frame, typically) into one print
// and a repeat count, and keeps the last error for the error panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace script {

// Developing: keep the last error for the panel (repeats are collapsed in
// every mode). Set at the start of
// every pass; resets the kept error and the repeat count.
void ErrorReportDeveloping(bool on);

// The text of the last error reported (empty when none), and a counter that
// grows with every error reported, repeats included.
const std::string& LastErrorText();
uint64_t ErrorSerial();
// Forgets the kept error (the panel was dismissed).
void LastErrorDismiss();
// Prints the repeat count of the last traceback, if it repeated.
void ErrorRepeatsFlush();

// Gives the interpreter the source of a script entry (`fileName` as its
// code objects carry it), so tracebacks show its lines. linecache holds
// them; until something imports it, the sources wait in the engine.
void SourceLinesRegister(const std::string& fileName, std::string_view source);
// Imports linecache and hands it the waiting sources (an error is about to
// be formatted).
void SourceLinesFlush();
// Hands the waiting sources to linecache when a script's import brought it
// in (cheap when nothing waits or linecache is not loaded).
void SourceLinesFlushIfLoaded();
// Drops the waiting sources (the interpreter ended).
void SourceLinesForget();

}  // namespace script
