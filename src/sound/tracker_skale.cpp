// ".skm" modules through the optional player library.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/skale_binding.h"
#include "sound/snd_device.h"
#include "sound/tracker_module.h"

namespace snd {

namespace {

// Two floats per frame (stereo), for kSkaleRenderFrames frames per player render.
constexpr int32_t kFloats = 2 * kSkaleRenderFrames;

// Registered with the player only for the length of one render call.
class CSkaleEvHandler : public ISkalePlayer::IEventHandler {
public:
    CSkaleEvHandler(TrackerModule& m, ISkalePlayer* player) : m_(m), player_(player) {}
    void OnEvent(int32_t kind, int32_t) override {
        // A looping module ignores the end event. Otherwise songEnded makes Render return false
        // once the buffered samples have been handed out.
        if (kind == kSkaleEventEnd && m_.loop_ == 0) {
            m_.songEnded = true;
            player_->Command(kSkaleCommandStop);
        }
    }

private:
    TrackerModule& m_;
    ISkalePlayer* player_;
};

SkaleBinding& Binding(TrackerModule& m) { return m.skale ? *m.skale : TheSkaleBinding(); }

// Binds the process-wide player on first use; a module given its own
// binding (tests) uses it as it is.
ISkalePlayer* PlayerBind(TrackerModule& m) {
    // A module's own binding is used as it is; only the process-wide binding is bound here, from
    // the host's library folder.
    return m.skale ? m.skale->Current() : TheSkaleBinding().Player(SndHost().libraryDir);
}

ISkalePlayer* Player(TrackerModule& m) { return Binding(m).Current(); }

bool Load(TrackerModule& m, const gl::CGLFileStorage2Entry& entry) {
    ISkalePlayer* player = PlayerBind(m);
    // Sizes above 32 bits are refused, because SongLoad takes a 32-bit length.
    if (!player || entry.size > 0xFFFFFFFFu) return false;
    m.song = player->SongLoad(entry.data, static_cast<uint32_t>(entry.size));
    if (m.song == 0) return false;
    // The float buffer is kept across Unload and reused by the next Load; only Release frees it.
    if (!m.floats) m.floats = std::make_unique<float[]>(kFloats);
    return true;
}

void Unload(TrackerModule& m) {
    if (m.song == 0) return;
    SkaleBinding& b = Binding(m);
    SndWithStreamLock([&] {
        // Clearing the selection makes a later render select, seek and play again, instead of
        // assuming that a freed song is current.
        if (b.selected == m.song) b.selected = 0;
    });
    if (ISkalePlayer* player = Player(m)) player->SongFree(m.song);
    m.song = 0;
}

void Release(TrackerModule& m) { m.floats.reset(); }

bool Start(TrackerModule& m, int32_t position) {
    m.startPos = position;
    m.readPos = 0;
    m.avail = 0;
    if (m.songEnded) {
        // A song that played to its end starts afresh: selecting it again
        // seeks to the start position.
        m.songEnded = false;
        SkaleBinding& b = Binding(m);
        SndWithStreamLock([&] {
            // With the selection cleared, the next Render calls SongSelect, Seek(startPos) and the
            // play command.
            if (b.selected == m.song) b.selected = 0;
        });
    }
    return true;
}

void Stop(TrackerModule&) {}

bool Render(uint8_t* dst, uint32_t* bytes, void* context) {
    TrackerModule& m = *static_cast<TrackerModule*>(context);
    ISkalePlayer* player = Player(m);
    // Room is counted in 16-bit samples; an odd trailing byte is never written.
    const uint32_t room = *bytes / 2;
    uint32_t done = 0;
    int16_t* out = reinterpret_cast<int16_t*>(dst);
    while (done < room) {
        if (m.readPos < m.avail) {
            const float scale = m.volume_ * 32767.0f;
            uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(m.avail - m.readPos), room - done);
            for (uint32_t i = 0; i < n; ++i) {
                float f = m.floats[static_cast<size_t>(m.readPos) + i] * scale;
                // NaN becomes 0, values past the range saturate, and others round to nearest.
                // Example: 0.5 at volume 1 is 16383.5, which lrintf rounds (to even by default) to
                // 16384.
                int16_t x = f != f ? 0
                            : f >= 32767.0f ? 32767
                            : f <= -32768.0f ? -32768
                                             : static_cast<int16_t>(std::lrintf(f));
                // Copied with memcpy because dst need not be aligned for int16_t.
                std::memcpy(out + done + i, &x, 2);
            }
            done += n;
            m.readPos += static_cast<int32_t>(n);
            continue;
        }
        // The result is false with the partial byte count once the song has ended, or when there
        // is no player or song.
        if (m.songEnded || !player || m.song == 0) {
            *bytes = done * 2;
            return false;
        }
        SkaleBinding& b = Binding(m);
        // A seek happens only when another song (or none) was selected last, so two modules
        // rendering in turn each restart at their start position.
        if (b.selected != m.song) {
            player->SongSelect(m.song);
            player->Seek(m.startPos);
            player->Command(kSkaleCommandPlay);
            b.selected = m.song;
        }
        m.songEnded = false;
        // The handler lives on the stack and is unregistered before it goes out of scope.
        CSkaleEvHandler sink(m, player);
        player->EventSinkSet(&sink);
        player->Render(m.floats.get(), kSkaleRenderFrames);
        player->EventSinkSet(nullptr);
        m.readPos = 0;
        // The whole buffer counts as available, even when the end event came part way through it.
        m.avail = kFloats;
    }
    *bytes = done * 2;
    return true;
}

}  // namespace

const TrackerBackendOps kSkaleBackend = {"%s.skm", Load, Unload, Release, Start, Stop, Render};

}  // namespace snd
