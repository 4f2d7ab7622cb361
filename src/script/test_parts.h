// The test module "BfTest": registered only when BRACKENFOLD_TEST=1, so
// script tests can act as the user and the system on the headless
// backends. Each subsystem adds its part beside the code it drives and
// lists it in app/interp/test_module_py.cpp.
#pragma once

#include "script/module_builder.h"

namespace script {

// Window messages, the frame clock, the desktop and the virtual joystick
// (app/window_test_py.cpp).
extern const PyMethodDef kTestWindowMethods[];

// Virtual gamepads: PadAttach(), PadButtonSet(pad, button, down),
// PadAxisSet(pad, axis, value), PadDetach(pad), PadRumbleGet(pad); typed
// text: TextType(text) (input/input_test_py.cpp).
extern const PyMethodDef kTestPadMethods[];

// The capture output: AudioRender(frames) mixes the next frames and returns
// them as bytes of interleaved signed 16-bit little-endian stereo samples;
// AudioStreamsPlaying() and AudioOutputName() (sound/sound_test_py.cpp).
extern const PyMethodDef kTestSoundMethods[];

// The display device: FramePixel(x, y), FrameSave(path), GfxDeviceLose(n),
// GfxDeviceState() (gfx/gfx_test_py.cpp).
extern const PyMethodDef kTestGfxMethods[];

// Free objects: ObjSpringGet(obj) (gamebase/objects/obj_test_py.cpp).
extern const PyMethodDef kTestGameBaseMethods[];

// Tile worlds: WorldClockSet(ms), CellLockGet(world, x, y), CellTempGet(world,
// x, y) (gamebase/world/world_test_py.cpp).
extern const PyMethodDef kTestWorldMethods[];

// The module definition, and whether this run wants it.
EngineModule& TestModule();
bool TestModuleWanted();

}  // namespace script
