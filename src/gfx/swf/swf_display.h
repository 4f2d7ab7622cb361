// Display lists: the objects on stage at one frame of a timeline, by depth.
// A list at frame f is the result of running the timeline's commands of
// frames 0..f in order. Each object remembers the frame it was placed at,
// so a sprite's own frame is its age modulo its frame count: the picture at
// a frame depends on nothing but the frame number, whichever way the engine
// steps.
#pragma once

#include <cstdint>
#include <map>

#include "gfx/swf/swf_movie.h"

namespace gfx::swf {

struct DisplayObject {
    uint16_t charId = 0;
    Matrix matrix;
    CxForm cx;
    uint16_t clipDepth = 0;  // a mask layer: not drawn
    bool visible = true;
    uint32_t placedAt = 0;  // frame of the parent timeline
};

using DisplayList = std::map<uint16_t, DisplayObject>;

// Runs one command of frame `frame`.
void CommandRun(DisplayList& list, const Command& c, uint32_t frame);

// Keeps a timeline's list and moves it to any frame: forward by running the
// frames in between, backward by starting again from frame 0.
class TimelinePlayer {
public:
    explicit TimelinePlayer(const Timeline& t) : t_(&t) {}
    // The list at `frame` (clamped to the last frame).
    const DisplayList& Seek(uint32_t frame);
    uint32_t Frame() const { return frame_; }

private:
    void FrameRun(uint32_t f);

    const Timeline* t_;
    DisplayList list_;
    uint32_t frame_ = 0;
    bool started_ = false;
};

}  // namespace gfx::swf
