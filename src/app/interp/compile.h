// Turning script source into the compiled-module entries the import hook
// reads: a 16-byte header (magic, flags, time stamp, source size) followed by
// the marshalled code, compiled at optimisation level 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/py.h"

namespace script {

// Starts a bare interpreter for a tool (no hook, no engine modules) and
// finalizes it when it goes out of scope.
class ToolInterpreter {
public:
    ToolInterpreter();
    ~ToolInterpreter();
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Compiles `source`; `fileName` names it in tracebacks. False with a
// one-line reason (the syntax error and its line) in `err`.
bool CompileModuleEntry(const std::string& source, const std::string& fileName,
                        std::string* out, std::string* err);

enum class CompiledEntryStatus { kOtherVersion, kRead };

// Reads a compiled-module entry made by CompileModuleEntry (or by another
// tool of the same interpreter version). kOtherVersion when it is shorter
// than its header or its magic number is not the running interpreter's. On
// kRead `*code` is a new reference to the code object, or null (error
// cleared) when the data does not unmarshal to one.
CompiledEntryStatus CompiledEntryRead(const uint8_t* data, size_t size, PyObject** code);

}  // namespace script
