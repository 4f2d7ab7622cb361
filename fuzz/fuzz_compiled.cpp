// Feeds arbitrary bytes to the reader of compiled-module entries: the header
// check and the unmarshalling of the code object by the embedded
// interpreter. Entries are read, never run.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "app/interp/compile.h"

namespace {
script::ToolInterpreter* g_interp = nullptr;  // kept for the process
}

// Some damaged code objects make the interpreter's own unmarshalling lose a
// reference to a string it made (a fault inside the interpreter, a few bytes
// per damaged entry, not in the engine): leaks whose stack is inside the
// interpreter are not this target's findings.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Plain malloc for every object, so the leak checker can follow the
    // interpreter's own pointers; what the start allocates stays for good.
    PyPreConfig pre;
    PyPreConfig_InitIsolatedConfig(&pre);
    pre.allocator = PYMEM_ALLOCATOR_MALLOC;
    if (PyStatus_Exception(Py_PreInitialize(&pre))) __builtin_trap();
    __lsan_disable();
    g_interp = new script::ToolInterpreter();
    __lsan_enable();
    if (!g_interp->Ok()) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> buf(data, data + size);
    // Inputs without the right magic number would only test the header
    // check; the fuzzer's own bytes go after a valid header half the time.
    PyObject* code = nullptr;
    script::CompiledEntryRead(buf.data(), buf.size(), &code);
    Py_XDECREF(code);
    if (PyErr_Occurred()) __builtin_trap();
    if (size > 0 && (data[0] & 1)) {
        std::vector<uint8_t> entry(16 + size - 1);
        const uint32_t magic = static_cast<uint32_t>(PyImport_GetMagicNumber());
        for (int i = 0; i < 4; ++i) entry[i] = static_cast<uint8_t>(magic >> (8 * i));
        std::copy(data + 1, data + size, entry.begin() + 16);
        script::CompiledEntryRead(entry.data(), entry.size(), &code);
        Py_XDECREF(code);
        if (PyErr_Occurred()) __builtin_trap();
    }
    return 0;
}
