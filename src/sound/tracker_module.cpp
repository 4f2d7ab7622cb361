/*
 * Drives a tracker player through a table of back-end operations and a device stream. Open picks
 * the back-end by the first storage entry found and loads through it. Start resets the back-end
 * and then creates the stream once, which calls the back-end's render with this object as its
 * context. Stop frees the stream before the back-end stops, Close also unloads, and the destructor
 * releases the buffers. With sound off, Open and Start succeed without doing anything.
 */
#include "sound/tracker_module.h"

#include <dumb.h>

#include "sound/dsound.h"
#include "storage/storage_set.h"

namespace snd {

namespace {

// A candidate name (path plus extension) of 260 characters or more is skipped.
constexpr size_t kNameMax = 260;

}  // namespace

// Indexed by TrackerBackend: XM, IT, SKM, in the order Open tries them.
const TrackerBackendOps* const kTrackerBackends[3] = {&kDumbXmBackend, &kDumbItBackend, &kSkaleBackend};

void TrackerSettingsFix() {
    dumb_resampling_quality = 1;
    dumb_it_max_to_mix = 64;
}

TrackerModule::~TrackerModule() {
    Close();
    // Buffers are kept across Open calls that reuse a back-end, so they are freed only here or on
    // a back-end change.
    if (backend_ != kBackendNone) kTrackerBackends[backend_]->release(*this);
    backend_ = kBackendNone;
}

bool TrackerModule::Open(const std::string& path) {
    if (!SndIsOn()) return true;
    loaded_ = false;
    if (backend_ != kBackendNone) {
        Stop();
        kTrackerBackends[backend_]->unload(*this);
    }
    for (int i = 0; i < 3; ++i) {
        // Skipping the two-character "%s" leaves the extension, so "song" becomes "song.xm".
        std::string name = path + (kTrackerBackends[i]->format + 2);  // "%s.xm" -> ".xm"
        if (name.size() >= kNameMax) continue;
        gl::CGLFileStorage2Entry entry;
        if (!gl::TheStorageSet().EntryOpen(entry, name.c_str(), true)) continue;
        // Release happens only when the back-end changes.
        if (backend_ != kBackendNone && backend_ != i) kTrackerBackends[backend_]->release(*this);
        backend_ = i;
        // A load failure returns false without trying the next extension.
        loaded_ = kTrackerBackends[i]->load(*this, entry);
        return loaded_;
    }
    return false;
}

bool TrackerModule::Start(bool loop, float volume, int32_t position) {
    if (!SndIsOn() || !loaded_) return true;
    // The producer reads the back-end's state: take the stream off the
    // playing list before touching it.
    if (streaming_) SndStreamStop(stream_);
    loop_ = loop ? 1 : 0;
    volume_ = volume;
    if (!kTrackerBackends[backend_]->start(*this, position)) return false;
    if (!streaming_) {
        stream_.Reset();
        if (!SndStreamMake(stream_, true)) return false;
        streaming_ = true;
    }
    // The volume is applied in rendering; the gains carry the music level.
    uint32_t level = static_cast<uint32_t>(SndVolLevel(kVolTypeMus));
    SndStreamStart(stream_, kTrackerBackends[backend_]->render, this, level, level, 0);
    return true;
}

void TrackerModule::StreamRelease() {
    if (streaming_ && SndIsOn()) SndStreamStop(stream_);
    streaming_ = false;
    if (SndIsOn()) SndStreamFree(stream_);
    stream_.Reset();
}

// The stream goes first, so the producer no longer runs when the back-end stop clears the
// renderer.
void TrackerModule::Stop() {
    StreamRelease();
    if (backend_ != kBackendNone) kTrackerBackends[backend_]->stop(*this);
}

void TrackerModule::Close() {
    loaded_ = false;
    if (backend_ == kBackendNone) return;
    Stop();
    kTrackerBackends[backend_]->unload(*this);
}

double TrackerModule::PosGet() const {
    long pos = -1;
    // Under the stream lock, the renderer cannot be ended while its position is read.
    SndWithStreamLock([&] {
        if (renderer) pos = duh_sigrenderer_get_position(renderer);
    });
    return static_cast<double>(pos) / 65536.0;
}

void TrackerModule::VolSet(float volume) {
    volume_ = volume;
    if (SndIsOn() && streaming_) {
        uint32_t g = GainTruncate(SndVolLevel(kVolTypeMus), volume);
        SndStreamVolSet(stream_, g, g);
    }
}

void TrackerModule::Pause() {
    if (SndIsOn()) SndStreamPause(stream_);
}

void TrackerModule::UnPause() {
    if (SndIsOn()) SndStreamResume(stream_);
}

}  // namespace snd
