// App functions of how the frame fills a resizable or full-screen window.
#include "platform/video.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

PyObject* GfxScaleModeSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long mode = 0;
    if (!ParseArgs(a, n, "l:GfxScaleModeSet", &mode)) return nullptr;
    // Only 0 and 1 reach the cast below; for example, 2 raises ValueError with the message scale
    // mode "2" not valid.
    if (mode != 0 && mode != 1) {
        PyErr_Format(PyExc_ValueError, "scale mode \"%ld\" not valid", mode);
        return nullptr;
    }
    // The accepted number is converted to the enumeration and handed to the platform as is.
    platform::FrameScaleSet(static_cast<platform::FrameScale>(mode));
    Py_RETURN_NONE;
}

PyObject* GfxScaleModeGet(PyObject*, PyObject*) {
    // Returns whatever mode the platform holds, converted to a Python int.
    return PyLong_FromLong(static_cast<long>(platform::FrameScaleGet()));
}

// The script constants carry the enumeration's own values, so they round-trip through
// GfxScaleModeSet and GfxScaleModeGet; the entry with a null name ends the list.
const IntConstant kScaleConstants[] = {
    {"GfxScaleFit", static_cast<long>(platform::FrameScale::kFit)},
    {"GfxScaleInteger", static_cast<long>(platform::FrameScale::kInteger)},
    {nullptr, 0},
};

}  // namespace

const PyMethodDef kAppScaleMethods[] = {
    {"GfxScaleModeSet", FastFunc(GfxScaleModeSet), METH_FASTCALL,
     "GfxScaleModeSet(mode)\n"
     "How the 800 x 600 frame fills a window of another size (the player resized it, "
     "full screen, HiDPI): GfxScaleFit (the default) scales it to fit with its aspect "
     "kept and black bars; GfxScaleInteger scales it by the largest whole factor that "
     "fits, for sharp pixel art (a window smaller than the frame still fits). Mouse "
     "positions stay in frame pixels either way.\n"
     "Arguments:\n"
     "  mode (int): GfxScaleFit or GfxScaleInteger."},
    {"GfxScaleModeGet", GfxScaleModeGet, METH_NOARGS,
     "GfxScaleModeGet() -> int\n"
     "The scale mode set with GfxScaleModeSet."},
    {nullptr, nullptr, 0, nullptr},
};

// The constants go into the given module, and its result reports whether that worked.
bool AddAppScaleConstants(PyObject* module) { return AddIntConstants(module, kScaleConstants); }

}  // namespace script
