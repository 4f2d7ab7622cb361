// Display-list replay of timelines.
#include "gfx/swf/swf_display.h"

#include <algorithm>

namespace gfx::swf {

void CommandRun(DisplayList& list, const Command& c, uint32_t frame) {
    if (c.kind == Command::kRemove) {
        list.erase(c.depth);
        return;
    }
    auto it = list.find(c.depth);
    if (c.move) {
        // Changes the object at the depth; a new character there replaces
        // it but keeps the transforms that the command does not give.
        if (it == list.end()) return;
        DisplayObject& o = it->second;
        if (c.hasChar && c.charId != o.charId) {
            o.charId = c.charId;
            o.placedAt = frame;
        }
        if (c.hasMatrix) o.matrix = c.matrix;
        if (c.hasCx) o.cx = c.cx;
        if (c.hasClip) o.clipDepth = c.clipDepth;
        if (c.hasVisible) o.visible = c.visible;
        return;
    }
    if (!c.hasChar) return;
    DisplayObject o;
    o.charId = c.charId;
    if (c.hasMatrix) o.matrix = c.matrix;
    if (c.hasCx) o.cx = c.cx;
    if (c.hasClip) o.clipDepth = c.clipDepth;
    if (c.hasVisible) o.visible = c.visible;
    o.placedAt = frame;
    list[c.depth] = o;
}

void TimelinePlayer::FrameRun(uint32_t f) {
    if (f >= t_->frameEnd.size()) return;
    const uint32_t begin = f == 0 ? 0 : t_->frameEnd[f - 1];
    const uint32_t end = t_->frameEnd[f];
    for (uint32_t i = begin; i < end; ++i) CommandRun(list_, t_->commands[i], f);
}

const DisplayList& TimelinePlayer::Seek(uint32_t frame) {
    frame = std::min(frame, t_->frameCount - 1);
    if (!started_ || frame < frame_) {
        list_.clear();
        FrameRun(0);
        frame_ = 0;
        started_ = true;
    }
    // Frames after the last ShowFrame change nothing.
    const uint32_t stop = std::min<uint32_t>(frame, uint32_t(t_->frameEnd.size()));
    for (uint32_t f = frame_ + 1; f <= stop; ++f) FrameRun(f);
    frame_ = frame;
    return list_;
}

}  // namespace gfx::swf
