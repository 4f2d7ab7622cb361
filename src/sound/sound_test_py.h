// Test-only script functions of the sound device, for the test module that
// BRACKENFOLD_TEST=1 registers. They drive the capture output.
#pragma once

#include "script/module_builder.h"

namespace script {

// AudioRender(frames): mixes the next `frames` frames through the capture
// output and returns them as bytes of interleaved signed 16-bit
// little-endian stereo samples (RuntimeError when not capturing);
// AudioStreamsPlaying(): the number of streams on the playing list;
// AudioOutputName(): "sdl", "null", "capture" or "off".
extern const PyMethodDef kSoundTestMethods[];
// The part to list in the test module's parts.
inline ModulePart SoundTestPart() { return ModulePart{kSoundTestMethods, nullptr}; }

}  // namespace script
