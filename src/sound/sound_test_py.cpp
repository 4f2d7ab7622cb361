// BfTest functions of the sound device: rendering through the capture
// output and a look at the playing streams.
#include <vector>

#include "script/fast_args.h"
#include "script/test_parts.h"
#include "sound/snd_device.h"

namespace script {

namespace {

PyObject* AudioRender(PyObject*, PyObject* args) {
    long frames = 0;
    if (!ParseArgs(args, "l:AudioRender", &frames)) return nullptr;
    // Frames are bounded at ten minutes at 44100 a second, and a negative count is refused as
    // well.
    if (frames < 0 || frames > 44100L * 600) {
        PyErr_SetString(PyExc_ValueError, "frame count out of range");
        return nullptr;
    }
    std::vector<int16_t> samples;
    // Reserves two samples per frame, for stereo.
    samples.reserve(static_cast<size_t>(frames) * 2);
    // Returns false when the output is not capturing, and the error reports this to the script.
    if (!snd::SndCaptureRender(static_cast<uint32_t>(frames), &samples)) {
        PyErr_SetString(PyExc_RuntimeError, "sound is not captured");
        return nullptr;
    }
    PyObject* out = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(samples.size() * 2));
    if (!out) return nullptr;
    auto* p = reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(out));
    // Each sample is written low byte first, so the bytes are little-endian on any host.
    for (int16_t s : samples) {
        *p++ = static_cast<uint8_t>(static_cast<uint16_t>(s));
        *p++ = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
    return out;
}

PyObject* AudioStreamsPlaying(PyObject*, PyObject*) {
    return PyLong_FromSize_t(snd::SndPlayingStreamCount());
}

PyObject* AudioOutputName(PyObject*, PyObject*) { return PyUnicode_FromString(snd::SndOutputName()); }

}  // namespace

// The table ends with an all-null entry, as Python's method tables require.
const PyMethodDef kTestSoundMethods[] = {
    {"AudioRender", AudioRender, METH_VARARGS,
     "AudioRender(frames) -> bytes\nWith BRACKENFOLD_AUDIO=capture: mixes the next frames (44100 a second) "
     "and returns them as interleaved signed 16-bit little-endian stereo samples.\n"
     "Arguments:\n"
     "  frames (int): how many sample frames to mix (44100 make a second)."},
    {"AudioStreamsPlaying", AudioStreamsPlaying, METH_NOARGS,
     "AudioStreamsPlaying() -> int\nThe streams on the playing list."},
    {"AudioOutputName", AudioOutputName, METH_NOARGS,
     "AudioOutputName() -> str\nThe sound output: sdl, null, capture or off."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
