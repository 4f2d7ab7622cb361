// The script objects of pages and animations (DDraw.PageType,
// DDraw.AnimType), shared by the DDraw parts that draw with them and by the
// custom images that copy from them.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/page.h"
#include "script/py.h"

namespace script {

struct PageObject {
    PyObject_HEAD
    gfx::Page* page;
    PyObject* weakrefs;
};

struct AnimObject {
    PyObject_HEAD
    std::vector<int32_t>* indices;
    PyObject* weakrefs;
};

// The current interpreter's types (null before the DDraw module exists).
PyTypeObject* PageTypeGet();
PyTypeObject* AnimTypeGet();

// A new, empty page object; null (no exception) before the DDraw module
// exists.
PyObject* PageObjectCreate();

// The frame at `index`, or false with ValueError "frame ind %d not valid".
bool FrameArg(const gfx::Page& page, int64_t index, gfx::Frame* f);

// Page methods defined in the drawing and text files, merged into the type.
extern const PyMethodDef kPageDrawMethods[];
extern const PyMethodDef kPageTextMethods[];

}  // namespace script
