// Flash pages: a page whose pixels come from an .swf movie played by the
// engine's own player (gfx/swf/). The movie is read whole when the page is
// made; each frame the page shows is drawn into a 32-bit bitmap (bytes blue,
// green, red, alpha), and the page's tiles are uploaded from it after every
// redraw. Frames advance only through Cycle, at the page's own speed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/pixel_convert.h"
#include "gfx/swf/swf_movie.h"
#include "gfx/swf/swf_render.h"
#include "gfx/tile_table.h"

namespace gfx {

// Largest page side a Flash page accepts.
constexpr uint32_t kMaxSwfPageSide = 16384;

// The reasons of a failed start that scripts see apart from the others: no
// movie file (the search goes on), and memory used up (MemoryError).
inline constexpr char kSwfNotFound[] = "movie not found";
inline constexpr char kSwfOutOfMemory[] = "out of memory";

// The movie's player and the bitmap it draws into (the container).
struct SwfContainer {
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> pixels;  // width * height * 4 bytes, top-down
    std::unique_ptr<swf::Movie> movie;
    std::unique_ptr<swf::Renderer> renderer;
    bool dirty = false;  // redrawn since the last upload

    // Reads the movie at `path`; false with a reason when it is missing
    // (kSwfNotFound), damaged, over the player's work limits, or memory ran
    // out (kSwfOutOfMemory).
    bool MovieLoad(const std::string& path, std::string* why);
    uint32_t FrameCount() const { return movie ? movie->timeline.frameCount : 0; }
    // Draws `frame` into the bitmap and sets `dirty`.
    void FrameShow(uint32_t frame);
};

struct SwfPage {
    // Common page fields.
    uint32_t width = 0, height = 0;
    TileTable tiles;
    uint32_t generationSeen = 0;
    UploadSource upload;

    std::unique_ptr<SwfContainer> container;
    bool loaded = false;
    uint32_t lastFrame = 0;
    uint32_t first = 0, final = 0;
    int32_t current = -1;
    float position = 0;
    float speed = 0;  // frames per millisecond
    bool looped = true;
    bool playing = false;

    SwfPage() = default;
    SwfPage(const SwfPage&) = delete;
    SwfPage& operator=(const SwfPage&) = delete;
    ~SwfPage() { Free(); }

    // Finds "<name>.swf" beside the executable (`exeDir`, may be empty),
    // else in the current folder, and starts it at frame 0. False with a
    // reason when the movie is missing or cannot be played.
    bool Create(const std::string& exeDir, const std::string& name, uint32_t w, uint32_t h, float fSpeed,
                bool bLooped, uint32_t from, uint32_t to, std::string* why);
    void Cycle(uint32_t dt);
    // Draws the page at (x, y) with its own size, uploading after a redraw
    // or a new device generation; mode and colour as for page output.
    void Render(float x, float y, uint32_t mode, uint32_t color);
    void Play(bool bLooped, uint32_t start);
    void Stop();
    void Free();
};

// The folder of the running executable, ending in '/', or empty.
std::string SwfExeDir();

}  // namespace gfx
