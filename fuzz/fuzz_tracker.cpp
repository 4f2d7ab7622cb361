// Feeds arbitrary bytes to DUMB's XM and IT readers the way the engine loads
// tracker modules (from memory, the quick readers without the run through the
// song, linear resampling, at most 64 voices), then
// renders a bounded stretch of whatever loaded, looping as the engine does
// (with the engine's clamp of DUMB's resampler step).
// DUMB's IT reader reports two events for one channel in one row by
// appending to "dupentry.txt" in the current directory (and aborts where it
// cannot): the target treats that file growing as a finding too.
#include <dumb.h>
#include <sys/stat.h>

#include "sound/tracker_check.h"
#include "sound/tracker_resample_guard.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int LoopGoesOn(void*) { return 0; }
int SpeedZeroEnds(void*) { return 1; }

void Play(DUH* duh) {
    DUH_SIGRENDERER* r = duh_start_sigrenderer(duh, 0, 2, 0);
    if (!r) return;
    if (DUMB_IT_SIGRENDERER* it = duh_get_it_sigrenderer(r)) {
        dumb_it_set_loop_callback(it, LoopGoesOn, nullptr);
        dumb_it_set_xm_speed_zero_callback(it, SpeedZeroEnds, nullptr);
    }
    constexpr long kFrames = 2048;
    sample_t** samples = allocate_sample_buffer(2, kFrames);
    // A few blocks at normal speed and one at the engine's top speed.
    const float deltas[] = {65536.0f / 44100.0f, 65536.0f / 44100.0f, 16 * 65536.0f / 44100.0f};
    for (float delta : deltas) {
        if (duh_sigrenderer_generate_samples(r, 1.0f, delta, kFrames, samples) <= 0) break;
    }
    destroy_sample_buffer(samples);
    duh_end_sigrenderer(r);
}

off_t ReportSize() {
    struct stat st;
    return stat("dupentry.txt", &st) == 0 ? st.st_size : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const off_t reportSize = [] {
        dumb_resampling_quality = DUMB_RQ_LINEAR;
        dumb_it_max_to_mix = 64;
        // The engine's clamp of the resampler step must be in force here
        // as in the game, or a fast voice hangs the run.
        if (!snd::TrackerResampleGuardActive()) std::abort();
        return ReportSize();
    }();
    std::vector<char> buf(data, data + size);
    for (bool it : {false, true}) {
        if (!snd::TrackerDumbSafe(data, size, it)) continue;  // refused as the engine does
        DUMBFILE* f = dumbfile_open_memory(buf.data(), static_cast<long>(buf.size()));
        if (!f) continue;
        DUH* duh = it ? dumb_read_it_quick(f) : dumb_read_xm_quick(f);
        dumbfile_close(f);
        if (it && ReportSize() != reportSize) {
            std::fprintf(stderr, "DUMB wrote dupentry.txt: a row with two events for one channel was not refused\n");
            std::abort();
        }
        if (!duh) continue;
        Play(duh);
        unload_duh(duh);
    }
    return 0;
}
