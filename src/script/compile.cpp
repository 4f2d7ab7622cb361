/*
 * Compiles script source into the layout of a cached bytecode file: a 16-byte header of magic
 * number, flags, time stamp and source size, then the marshalled code object. ToolInterpreter
 * starts an isolated interpreter when none is running, and CompileModuleEntry needs a live one.
 * Failures come back as one "Type: message" line.
 */
#include "script/compile.h"

#include <cstring>

#include "script/py.h"

namespace script {

ToolInterpreter::ToolInterpreter() {
    // An interpreter that is already running is used as it is; this object does not start one.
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
    // Little-endian: 0x01020304 is appended as the bytes 04 03 02 01.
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
    // Compiling takes a C string, so an embedded NUL would silently cut the source short.
    if (source.find('\0') != std::string::npos) {
        *err = "source contains a NUL byte";
        return false;
    }
    // Optimization level 2 drops assert statements and docstrings, as -OO does.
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

}  // namespace script
