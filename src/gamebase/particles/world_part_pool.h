// The records of world particles and their pool: particles come in blocks
// of 20 records that are reused, never freed one by one. A record holds
// references to its page and to its animation or text; releasing a record
// hands those references to the pool's `dropped` list instead of releasing
// them at once, because releasing a script object may run script code and
// the particle walks must not be disturbed. The script glue empties the
// list after each operation (PartsDropsRelease).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamebase/objects/obj_core.h"

namespace gb {

// Flags: bits 0 to 2 the kind, then air, pinned, polar motion, collide.
constexpr uint8_t kPartKindMask = 0x7;
constexpr uint8_t kPartSeq = 0;
constexpr uint8_t kPartText = 1;
constexpr uint8_t kPartAir = 0x8;
constexpr uint8_t kPartPin = 0x10;
constexpr uint8_t kPartPolar = 0x20;
constexpr uint8_t kPartCollide = 0x40;

struct WorldPart {
    WorldPart* cellNext = nullptr;  // toward the back of its cell's list
    WorldPart* cellPrev = nullptr;  // null for the first of its cell
    WorldPart* older = nullptr;     // the world's list runs from the newest
    WorldPart* newer = nullptr;
    ScriptRef pageRef = nullptr, dataRef = nullptr;  // owned
    gfx::Page* page = nullptr;                       // the page behind pageRef
    AnimRef anim;                                    // sequence: what dataRef names
    std::string text;                                // text: dataRef as 8-bit characters
    float pos = 0, speed = 0;                        // sequence: animation position and speed
    uint16_t life = 0, flashMask = 0;                // text: remaining life and blink mask
    uint8_t mode = 1, flags = 0;
    uint32_t cellX = 0, cellY = 0;
    float offX = 0, offY = 0;  // from the cell's origin, in cells
    float vx = 0, vy = 0, gravity = 0;
    float polX = 0, polY = 0;  // the polar offset included in (offX, offY)
    float angle = 0, angSpeed = 0, radius = 0, radSpeed = 0;

    uint8_t Kind() const { return flags & kPartKindMask; }
};

// All members are public so that the world record keeps a standard layout
// for the script type that embeds it.
struct WorldParts {
    static constexpr size_t kBlock = 20;

    WorldPart* newest = nullptr;
    WorldPart* oldest = nullptr;
    uint32_t count = 0;
    std::vector<ScriptRef> dropped;  // released references the glue still has to release

    WorldParts() = default;
    WorldParts(const WorldParts&) = delete;
    WorldParts& operator=(const WorldParts&) = delete;

    // A clean record from the pool (a new block when it is empty).
    WorldPart* Take() {
        if (!freeList) Grow();
        WorldPart* p = freeList;
        freeList = p->older;
        p->older = nullptr;
        return p;
    }
    // Takes the record's references into `dropped`, cleans it and puts it
    // back into the pool; the record must be out of every list.
    void Give(WorldPart* p) {
        Release(*p);
        p->older = freeList;
        freeList = p;
    }
    // Takes the references into `dropped` and resets every field.
    void Release(WorldPart& p) {
        if (p.pageRef) dropped.push_back(p.pageRef);
        if (p.dataRef) dropped.push_back(p.dataRef);
        std::string keep = std::move(p.text);  // keeps the buffer for the next text
        keep.clear();
        p = WorldPart();
        p.text = std::move(keep);
    }
    size_t Capacity() const { return blocks.size() * kBlock; }
    void Grow() {
        blocks.push_back(std::make_unique<WorldPart[]>(kBlock));
        WorldPart* b = blocks.back().get();
        for (size_t i = 0; i < kBlock; ++i) {
            b[i].older = freeList;
            freeList = &b[i];
        }
    }

    std::vector<std::unique_ptr<WorldPart[]>> blocks;
    WorldPart* freeList = nullptr;  // the pool, chained through `older`
};

}  // namespace gb
