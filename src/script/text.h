// Game text at the script boundary: one byte per character, Latin-1.
#pragma once

#include <string>
#include <string_view>

#include "script/py.h"

namespace script {

// Converts a str (encoded as Latin-1; characters above U+00FF raise
// UnicodeEncodeError) or bytes (taken as they are) into `out`. Returns false
// with an exception set otherwise.
bool Latin1FromObject(PyObject* o, std::string* out);

// Converter for "O&" argument formats: `*(std::string*)target`.
int Latin1Arg(PyObject* o, void* target);

// As Latin1Arg, for names used as C strings: an embedded NUL is a
// ValueError, as with the interpreter's own "s" format.
int Latin1NameArg(PyObject* o, void* target);

// A new str holding `text` decoded as Latin-1.
inline PyObject* Latin1ToStr(std::string_view text) {
    return PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

}  // namespace script
