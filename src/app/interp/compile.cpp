#include "app/interp/compile.h"

#include <cstring>

#include "script/py.h"

namespace script {

ToolInterpreter::ToolInterpreter() {
    if (Py_IsInitialized()) return;
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.write_bytecode = 0;
    config.install_signal_handlers = 0;
    PyStatus st = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    ok_ = !PyStatus_Exception(st);
}

ToolInterpreter::~ToolInterpreter() {
    if (ok_) Py_FinalizeEx();
}

namespace {
void Put32(std::string& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string FetchErrorLine() {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    std::string msg = "unknown error";
    if (value) {
        if (PyObject* s = PyObject_Str(value)) {
            if (const char* c = PyUnicode_AsUTF8(s)) msg = c;
            Py_DECREF(s);
        }
        if (type && PyType_Check(type)) {
            msg = std::string(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " + msg;
        }
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    return msg;
}
}  // namespace

bool CompileModuleEntry(const std::string& source, const std::string& fileName,
                        std::string* out, std::string* err) {
    if (source.find('\0') != std::string::npos) {
        *err = "source contains a NUL byte";
        return false;
    }
    PyObject* code = Py_CompileStringExFlags(source.c_str(), fileName.c_str(), Py_file_input,
                                             nullptr, 2);
    if (!code) {
        *err = FetchErrorLine();
        return false;
    }
    PyObject* data = PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION);
    Py_DECREF(code);
    if (!data) {
        *err = FetchErrorLine();
        return false;
    }
    out->clear();
    Put32(*out, static_cast<uint32_t>(PyImport_GetMagicNumber()));
    Put32(*out, 0);  // flags: time-stamp based
    Put32(*out, 0);  // time stamp: entries are never checked against sources
    Put32(*out, static_cast<uint32_t>(source.size()));
    out->append(PyBytes_AS_STRING(data), static_cast<size_t>(PyBytes_GET_SIZE(data)));
    Py_DECREF(data);
    return true;
}

namespace {

// While an entry is unmarshalled, no single allocation may be much larger
// than the entry itself: marshal takes the element counts of tuples, lists
// and numbers from the data and allocates them before reading the elements,
// so a damaged count would ask for gigabytes. Real entries never come near
// the cap: each element takes at least one byte of the entry.
struct AllocationCap {
    PyMemAllocatorEx previous;
    size_t cap;
};

AllocationCap g_capMem, g_capObj;

void* CappedMalloc(void* ctx, size_t n) {
    auto* c = static_cast<AllocationCap*>(ctx);
    return n > c->cap ? nullptr : c->previous.malloc(c->previous.ctx, n);
}
void* CappedCalloc(void* ctx, size_t count, size_t n) {
    auto* c = static_cast<AllocationCap*>(ctx);
    if (n != 0 && count > c->cap / n) return nullptr;
    return c->previous.calloc(c->previous.ctx, count, n);
}
void* CappedRealloc(void* ctx, void* p, size_t n) {
    auto* c = static_cast<AllocationCap*>(ctx);
    return n > c->cap ? nullptr : c->previous.realloc(c->previous.ctx, p, n);
}
void CappedFree(void* ctx, void* p) {
    auto* c = static_cast<AllocationCap*>(ctx);
    c->previous.free(c->previous.ctx, p);
}

class ScopedAllocationCap {
public:
    explicit ScopedAllocationCap(size_t cap) {
        Install(PYMEM_DOMAIN_MEM, &g_capMem, cap);
        Install(PYMEM_DOMAIN_OBJ, &g_capObj, cap);
    }
    ~ScopedAllocationCap() {
        PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &g_capObj.previous);
        PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &g_capMem.previous);
    }

private:
    static void Install(PyMemAllocatorDomain domain, AllocationCap* c, size_t cap) {
        PyMem_GetAllocator(domain, &c->previous);
        c->cap = cap;
        PyMemAllocatorEx hook = {c, CappedMalloc, CappedCalloc, CappedRealloc, CappedFree};
        PyMem_SetAllocator(domain, &hook);
    }
};

}  // namespace

CompiledEntryStatus CompiledEntryRead(const uint8_t* data, size_t size, PyObject** code) {
    *code = nullptr;
    const uint32_t magic = static_cast<uint32_t>(PyImport_GetMagicNumber());
    if (size < 16) return CompiledEntryStatus::kOtherVersion;
    const uint32_t stored = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                            static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    if (stored != magic) return CompiledEntryStatus::kOtherVersion;
    PyObject* o = nullptr;
    {
        // Strings may grow to four bytes a character, pointers are eight
        // bytes an element; the constant covers the interpreter's own
        // tables that grow while the entry is read (such as the table of
        // interned names of a large game).
        ScopedAllocationCap cap(16 * size + (size_t{64} << 20));
        o = PyMarshal_ReadObjectFromString(reinterpret_cast<const char*>(data) + 16,
                                           static_cast<Py_ssize_t>(size - 16));
    }
    if (o && !PyCode_Check(o)) Py_CLEAR(o);
    if (!o) PyErr_Clear();
    *code = o;
    return CompiledEntryStatus::kRead;
}

}  // namespace script
