// Parts of the DDraw module, each defined beside the logic it exposes.
#pragma once

#include "script/py.h"

namespace script {

// Screen size, colours, fill and output modes, transform and clip stacks,
// filled rectangles (gfx/draw_state_py.cpp).
extern const PyMethodDef kDDrawStateMethods[];
bool AddDDrawStateConstants(PyObject* module);

// Lines, polylines, circles, ellipses, arcs and polygons; the polygon fill
// rules (gfx/shape_py.cpp).
extern const PyMethodDef kDDrawShapeMethods[];
bool AddDDrawShapeConstants(PyObject* module);

// TargetPageNew, TargetBegin, TargetEnd: drawing into pages
// (gfx/render_target_py.cpp).
extern const PyMethodDef kDDrawTargetMethods[];

// FontNew: pages with run-time fonts (gfx/font_py.cpp).
extern const PyMethodDef kDDrawFontMethods[];

// PageNew/PageMake and the page and animation types (gfx/page_py.cpp).
extern const PyMethodDef kDDrawPageMethods[];
bool AddDDrawPageTypes(PyObject* module);

// DDraw.CustImgType (gfx/cust_img_py.cpp).
bool AddDDrawCustImgType(PyObject* module);

// SwfPageNew/SwfPageMake and DDraw.SwfPageType (gfx/swf_page_py.cpp).
extern const PyMethodDef kDDrawSwfPageMethods[];
bool AddDDrawSwfPageType(PyObject* module);

}  // namespace script
