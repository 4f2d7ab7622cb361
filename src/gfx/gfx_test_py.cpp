// BfTest functions of the display device: read the drawn frame, save it,
// force a lost device, name the renderer.
#include <vector>

#include "gfx/display_host.h"
#include "gfx/gfx_device.h"
#include "gfx/png_write.h"
#include "script/fast_args.h"
#include "script/test_parts.h"

namespace script {

namespace {

bool ReadFrame(std::vector<uint32_t>& px) {
    gfx::RenderBackend* b = gfx::Device().Backend();
    return b && b->FrameRead(px) && px.size() == size_t(gfx::kScreenW) * gfx::kScreenH;
}

// FramePixel(x, y): 0xRRGGBB of the last drawn frame at (x, y).
PyObject* FramePixel(PyObject*, PyObject* args) {
    int x, y;
    if (!ParseArgs(args, "ii:FramePixel", &x, &y)) return nullptr;
    if (x < 0 || y < 0 || x >= int(gfx::kScreenW) || y >= int(gfx::kScreenH)) {
        PyErr_SetString(PyExc_ValueError, "point outside the screen");
        return nullptr;
    }
    std::vector<uint32_t> px;
    if (!ReadFrame(px)) {
        PyErr_SetString(PyExc_RuntimeError, "no display device");
        return nullptr;
    }
    return PyLong_FromUnsignedLong(px[size_t(y) * gfx::kScreenW + x] & 0xFFFFFFu);
}

// FrameRect(left, top, right, bottom): the last drawn frame's pixels in
// the rectangle as bytes, 3 a pixel (0xRRGGBB little-endian), row by row.
PyObject* FrameRect(PyObject*, PyObject* args) {
    int l, t, r, b;
    if (!ParseArgs(args, "iiii:FrameRect", &l, &t, &r, &b)) return nullptr;
    if (l < 0 || t < 0 || r > int(gfx::kScreenW) || b > int(gfx::kScreenH) || r < l || b < t) {
        PyErr_SetString(PyExc_ValueError, "rectangle outside the screen");
        return nullptr;
    }
    std::vector<uint32_t> px;
    if (!ReadFrame(px)) {
        PyErr_SetString(PyExc_RuntimeError, "no display device");
        return nullptr;
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(r - l) * (b - t) * 3);
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            const uint32_t p = px[size_t(y) * gfx::kScreenW + x];
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
    }
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(out.data()), Py_ssize_t(out.size()));
}

// FrameSave(path): writes the last drawn frame as PNG; True on success.
PyObject* FrameSave(PyObject*, PyObject* args) {
    const char* path;
    if (!ParseArgs(args, "s:FrameSave", &path)) return nullptr;
    std::vector<uint32_t> px;
    if (!ReadFrame(px)) Py_RETURN_FALSE;
    return PyBool_FromLong(gfx::PngWrite(path, px.data(), gfx::kScreenW, gfx::kScreenH));
}

// GfxDeviceLose(frames): the device reports itself lost for that many
// frame starts, then recovers.
PyObject* GfxDeviceLose(PyObject*, PyObject* args) {
    int frames;
    if (!ParseArgs(args, "i:GfxDeviceLose", &frames)) return nullptr;
    gfx::RenderBackend* b = gfx::Device().Backend();
    if (!b) {
        PyErr_SetString(PyExc_RuntimeError, "no display device");
        return nullptr;
    }
    b->ForceLoss(frames);
    Py_RETURN_NONE;
}

// GfxDeviceState(): (renderer name or None, resources lost, texture format
// name, slot count, slot limit).
PyObject* GfxDeviceState(PyObject*, PyObject*) {
    gfx::GfxDevice& d = gfx::Device();
    const char* name = gfx::RendererName();
    const gfx::PixelFormatInfo* f = gfx::FormatInfo(d.TextureFormat());
    return Py_BuildValue("(zNzkk)", name, PyBool_FromLong(d.ResourcesLost()), f ? f->name : nullptr,
                         static_cast<unsigned long>(d.Slots().size()), static_cast<unsigned long>(d.SlotLimit()));
}

}  // namespace

const PyMethodDef kTestGfxMethods[] = {
    {"FramePixel", FramePixel, METH_VARARGS,
     "FramePixel(x, y) -> int\nThe colour 0xRRGGBB of frame pixel (x, y) of the last drawn frame.\n"
     "Arguments:\n"
     "  x, y (int): the frame pixel, 0..799 and 0..599."},
    {"FrameRect", FrameRect, METH_VARARGS,
     "FrameRect(left, top, right, bottom) -> bytes\nThe pixels of a rectangle of the last drawn frame.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): the rectangle, frame pixels, right and bottom outside it."},
    {"FrameSave", FrameSave, METH_VARARGS,
     "FrameSave(path)\nWrites the last drawn frame to path as a PNG file.\n"
     "Arguments:\n"
     "  path (str): the PNG file written, a file system path."},
    {"GfxDeviceLose", GfxDeviceLose, METH_VARARGS,
     "GfxDeviceLose(n)\nThe display device reports itself lost for the next n frame starts, then recovers.\n"
     "Arguments:\n"
     "  n (int): how many frame starts see the device lost."},
    {"GfxDeviceState", GfxDeviceState, METH_NOARGS,
     "GfxDeviceState() -> tuple\nThe renderer's name, the resources lost, the texture format, the slot count "
     "and the slot limit."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
