// The 24-bit custom image type (CustImg.ImgType) for other modules that
// draw into it, such as the game framework's list drawing.
#pragma once

#include "gfx/cust_img.h"
#include "script/py.h"

namespace script {

// The current interpreter's type (null before the CustImg module exists).
PyTypeObject* CustImg24TypeGet();
// The image of an object of that type.
gfx::CustImage24& CustImg24Of(PyObject* o);

}  // namespace script
