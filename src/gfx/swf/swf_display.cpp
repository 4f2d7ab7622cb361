// Display-list replay of timelines.
#include "gfx/swf/swf_display.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx::swf {

void CommandRun(DisplayList& list, const Command& c, uint32_t frame) {
    if (c.kind == Command::kRemove) {
        list.erase(c.depth);
        return;
    }
    // Looked up once, before the branch, and used only by the move branch.
    auto it = list.find(c.depth);
    if (c.move) {
        // Changes the object at the depth; a new character there replaces
        // it but keeps the transforms that the command does not give.
        if (it == list.end()) return;
        DisplayObject& o = it->second;
        // A move that names the character already at the depth keeps placedAt, so a sprite there
        // keeps its age. Only a different character restarts it at `frame`.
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
    // A fresh place without a character has nothing to show, so it is ignored and whatever sits at
    // the depth stays.
    if (!c.hasChar) return;
    // Fields the command does not give take DisplayObject's defaults (identity transforms,
    // visible, no clip), never values from the object being replaced.
    DisplayObject o;
    o.charId = c.charId;
    if (c.hasMatrix) o.matrix = c.matrix;
    if (c.hasCx) o.cx = c.cx;
    if (c.hasClip) o.clipDepth = c.clipDepth;
    if (c.hasVisible) o.visible = c.visible;
    o.placedAt = frame;
    // Assignment replaces any object at the depth whole, so its placedAt restarts as well.
    list[c.depth] = o;
}

void TimelinePlayer::FrameRun(uint32_t f) {
    // Frames at or past frameEnd's size have no commands, so there is nothing to run.
    if (f >= t_->frameEnd.size()) return;
    // frameEnd holds running ends. For example, frameEnd = {2, 2, 5} runs commands 0..1 at frame
    // 0, none at frame 1 and 2..4 at frame 2.
    const uint32_t begin = f == 0 ? 0 : t_->frameEnd[f - 1];
    const uint32_t end = t_->frameEnd[f];
    for (uint32_t i = begin; i < end; ++i) CommandRun(list_, t_->commands[i], f);
}

const DisplayList& TimelinePlayer::Seek(uint32_t frame) {
    // Clamps to the last frame: seeking 10 on a 4-frame timeline gives frame 3.
    frame = std::min(frame, t_->frameCount - 1);
    // The list only moves forward. A first seek or a backward seek rebuilds it from an empty list
    // at frame 0, while seeking the current frame replays nothing.
    if (!started_ || frame < frame_) {
        list_.clear();
        FrameRun(0);
        frame_ = 0;
        started_ = true;
    }
    // Frames after the last ShowFrame change nothing.
    const uint32_t stop = std::min<uint32_t>(frame, uint32_t(t_->frameEnd.size()));
    // Runs frames frame_+1..stop, each once, so list_ equals running frames 0..frame in order. For
    // example, with frameEnd of size 3 and frame 5, stop is 3, and FrameRun(3) returns at once.
    for (uint32_t f = frame_ + 1; f <= stop; ++f) FrameRun(f);
    // Records the clamped request even when stop ended the loop early, so the next forward seek
    // starts after it.
    frame_ = frame;
    return list_;
}

namespace {

// The cap on every sum. It is far below 2^64, so adding two capped values cannot wrap: 2^62 + 2^62
// = 2^63.
constexpr uint64_t kSaturated = uint64_t(1) << 62;

// Adds and caps at kSaturated. A capped total stays far above both frame limits, so refusal is
// unaffected.
uint64_t SatAdd(uint64_t a, uint64_t b) { return std::min(kSaturated, a + b); }

// The work of one timeline's worst moment, given the work of each
// character: the display list is replayed command by command with running
// sums (every intermediate list counts, an upper bound of every frame's).
FrameWork TimelineWork(const Timeline& t, const std::unordered_map<uint16_t, FrameWork>& charWork) {
    // Ids with no entry cost nothing. These are missing ids and any kind not priced yet.
    auto workOf = [&](uint16_t id) {
        auto it = charWork.find(id);
        return it == charWork.end() ? FrameWork{} : it->second;
    };
    // Tracks which character holds each depth, so a remove or replace subtracts exactly what that
    // character added.
    std::unordered_map<uint16_t, uint16_t> at;  // depth -> character
    FrameWork now, worst;
    // Subtracts with a floor at zero, because a saturated sum may hold less than the amount being
    // taken back.
    auto drop = [&](uint16_t depth) {
        auto it = at.find(depth);
        if (it == at.end()) return;
        const FrameWork w = workOf(it->second);
        now.objects -= std::min(now.objects, w.objects);
        now.bitmapPixels -= std::min(now.bitmapPixels, w.bitmapPixels);
        at.erase(it);
    };
    for (const Command& c : t.commands) {
        if (c.kind == Command::kRemove) {
            drop(c.depth);
            continue;
        }
        if (!c.hasChar) continue;
        // Follows CommandRun: a move onto an empty depth does nothing. A move that repeats the
        // current character drops and re-adds the same work, leaving the sum unchanged.
        if (c.move && !at.count(c.depth)) continue;
        // A replaced character's work leaves before the new one's is added.
        drop(c.depth);
        at[c.depth] = c.charId;
        const FrameWork w = workOf(c.charId);
        now.objects = SatAdd(now.objects, w.objects);
        now.bitmapPixels = SatAdd(now.bitmapPixels, w.bitmapPixels);
        // The worst is taken after every command, not only at ShowFrame, so it is at least every
        // real frame's total. Transform-only moves were skipped above, since they change no work.
        worst.objects = std::max(worst.objects, now.objects);
        worst.bitmapPixels = std::max(worst.bitmapPixels, now.bitmapPixels);
    }
    // For example: place A (3 objects) at depth 1, place B (5) at depth 2, remove depth 1, place C
    // (4) at depth 1. The running sums are 3, 8, 5, 9, so worst.objects is 9.
    return worst;
}

// Missing ids and non-bitmap characters count no pixels.
uint64_t BitmapPixels(const Movie& m, uint16_t id) {
    const Character* ch = m.Find(id);
    if (!ch || ch->kind != Character::kBitmap) return 0;
    // Widened before multiplying, so two 32-bit sizes cannot wrap.
    return uint64_t(ch->bitmap->width) * ch->bitmap->height;
}

}  // namespace

bool MovieWorkCheck(const Movie& m, ReadError* err, FrameWork* work) {
    // Stores the reason only when the caller asked for one, and always yields false.
    auto fail = [&](std::string why) {
        if (err) err->what = std::move(why);
        return false;
    };
    std::unordered_map<uint16_t, FrameWork> charWork;
    // Shapes and bitmaps depend only on bitmaps, so this one pass prices them before any sprite is
    // walked.
    for (const auto& [id, ch] : m.dictionary) {
        if (ch.kind == Character::kBitmap) {
            // A bitmap placed directly counts as one object that paints all its pixels.
            charWork[id] = {1, BitmapPixels(m, id)};
        } else if (ch.kind == Character::kShape) {
            // A shape counts as one object, plus the whole pixel count of each bitmap fill style
            // it lists, whether or not a path uses that style.
            FrameWork w{1, 0};
            for (const FillStyle& f : ch.shape->fills) {
                if (f.kind == FillKind::kBitmap) w.bitmapPixels = SatAdd(w.bitmapPixels, BitmapPixels(m, f.bitmapId));
            }
            for (const LineStyle& l : ch.shape->lines) {
                // A line adds pixels only when it is stroked with a bitmap fill.
                if (l.hasFill && l.fill.kind == FillKind::kBitmap) {
                    w.bitmapPixels = SatAdd(w.bitmapPixels, BitmapPixels(m, l.fill.bitmapId));
                }
            }
            charWork[id] = w;
        }
    }
    // Sprites in an order where every sprite comes after those it places
    // (an explicit stack: chains of sprites may be long); a sprite met
    // again while its own contents are being walked contains itself.
    enum : uint8_t { kNew, kOpen, kDone };
    // Missing ids read as kNew through operator[], so unvisited sprites need no setup.
    std::unordered_map<uint16_t, uint8_t> state;
    for (const auto& [root, rootCh] : m.dictionary) {
        // Sprites already finished as children of an earlier root are skipped.
        if (rootCh.kind != Character::kSprite || state[root] != kNew) continue;
        // Each entry pairs a sprite id with the index of the next command to examine. A parent
        // resumes from there once its child is done.
        std::vector<std::pair<uint16_t, size_t>> stack{{root, 0}};
        state[root] = kOpen;
        while (!stack.empty()) {
            // Copies: descending grows the stack.
            const uint16_t id = stack.back().first;
            size_t next = stack.back().second;
            // Only sprite ids are ever pushed, so Find yields a sprite character here.
            const Timeline& t = m.Find(id)->sprite->timeline;
            bool descended = false;
            while (!descended && next < t.commands.size()) {
                const Command& c = t.commands[next++];
                // Removes, and moves with no new character, place nothing to descend into.
                if (c.kind != Command::kPlace || !c.hasChar) continue;
                const Character* child = m.Find(c.charId);
                if (!child || child->kind != Character::kSprite) continue;
                uint8_t& st = state[c.charId];
                // An open child is still on the stack, so this placement closes a cycle. The cycle
                // is direct when the child is the current sprite, otherwise it runs through the
                // chain.
                if (st == kOpen) {
                    return fail(c.charId == id ? "sprite " + std::to_string(id) + " contains itself"
                                               : "sprite " + std::to_string(c.charId) +
                                                     " contains itself through sprite " + std::to_string(id));
                }
                // A kDone child already has its charWork entry, so it is never walked twice.
                if (st == kNew) {
                    st = kOpen;
                    // The resume point is saved before the push, because stack.back() names the
                    // child afterwards.
                    stack.back().second = next;
                    stack.emplace_back(c.charId, 0);
                    descended = true;
                }
            }
            // The parent is taken up again from its saved index after the child finishes.
            if (descended) continue;
            // Every child sprite is kDone here, so its full cost is counted once per placement.
            // For example, a sprite showing two instances of a 2-object child at once costs 2 + 2
            // + 1 = 5 objects.
            FrameWork w = TimelineWork(t, charWork);
            w.objects = SatAdd(w.objects, 1);  // the sprite instance itself
            charWork[id] = w;
            state[id] = kDone;
            stack.pop_back();
        }
    }
    // The main timeline is priced like a sprite, but without the extra instance object.
    const FrameWork worst = TimelineWork(m.timeline, charWork);
    // Filled before the limit checks, so a refused movie still reports its cost.
    if (work) *work = worst;
    // Objects are checked first, so a movie over both limits reports only its objects.
    if (worst.objects > kMaxFrameObjects) {
        return fail("a frame can show " + std::to_string(worst.objects) + " objects (at most " +
                    std::to_string(kMaxFrameObjects) + ")");
    }
    if (worst.bitmapPixels > kMaxFrameBitmapPixels) {
        return fail("a frame can paint " + std::to_string(worst.bitmapPixels) + " bitmap pixels (at most " +
                    std::to_string(kMaxFrameBitmapPixels) + ")");
    }
    return true;
}

}  // namespace gfx::swf
