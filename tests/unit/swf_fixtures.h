// Small movies for the Flash page tests, made with the engine's SWF writer.
#pragma once

#include <string>

namespace bftest {

// 100 x 100, one frame: a solid red square (10,10)-(30,30), a linear
// red-to-blue gradient bar (0,40)-(100,50), a radial white-to-green disc at
// (70,20) radius 15, a 2 x 2 checker bitmap scaled 8x at (10,60) (nearest,
// lossless with alpha), a JPEG bitmap square at (50,60) and a black 2-pixel
// ring at (80,80) radius 10. `shapeVersion` picks DefineShape 1..4.
std::string SwfFills(int shapeVersion = 3, bool compress = false);

// 100 x 100, four frames. Depth 1: a sprite of two frames (a white square
// (0,0)-(20,20), then a white disc) placed at (10,10) and moved 20 pixels
// right each frame, tinted red (multiply green and blue by 0) from frame 1
// and half transparent from frame 2. Depth 2: a blue square (60,60)-(90,90)
// removed at frame 2. Labels "start" (frame 0) and "end" (frame 3).
std::string SwfSprites();

// `frames` frames at 100 x 100: frame f shows a green square at x = 5 f.
std::string SwfSteps(int frames, bool compress = false);

}  // namespace bftest
