#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/shared_library.h"

namespace platform {

namespace {

// ALSA prints its own lines on stderr when it finds no card ("ALSA lib
// confmisc.c: cannot find card '0'" and more); the engine already says in
// one line that there is no sound device. SDL loads libasound at run time,
// so its error handler is set in that same library, which stays loaded for
// the process so the handler stays in place.
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

void AlsaErrorsSilence() {
    static SharedLibrary alsa;
    static bool done = false;
    if (done) return;
    done = true;
    if (!alsa.Open("libasound.so.2")) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(alsa.Symbol("snd_lib_error_set_handler"))) {
        set(&AlsaQuiet);
    }
}

std::atomic<bool> g_hidden{false};

}  // namespace

void AudioDevicesHideForTest(bool hidden) { g_hidden.store(hidden); }

bool AudioDevice::Open(int rate, AudioFill fill, void* context, std::string* why) {
    Close();
    // Audio brings up SDL's event layer, which would take over SIGINT and
    // SIGTERM and turn them into quit events. When nothing else runs that
    // layer (no SDL window), the process keeps the usual signal behaviour.
    AlsaErrorsSilence();
    const bool eventsBefore = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    if (!eventsBefore) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!eventsBefore) SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    if (init != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    systemUp_ = true;
    rate_ = rate;
    fill_ = fill;
    context_ = context;
    if (OpenDevice(why)) return true;
    Close();
    return false;
}

bool AudioDevice::OpenDevice(std::string* why) {
    if (g_hidden.load()) {
        if (why) *why = "no audio device";
        return false;
    }
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to what the hardware takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    id_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioDevice::Close() {
    Suspend();
    if (!systemUp_) return;
    systemUp_ = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Lost() const {
    if (id_ == 0) return false;
    return g_hidden.load() || SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED;
}

void AudioDevice::Suspend() {
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);  // waits for a running callback
    id_ = 0;
}

bool AudioDevice::Reopen(std::string* why) {
    if (!systemUp_) {
        if (why) *why = "the audio system is not open";
        return false;
    }
    Suspend();
    return OpenDevice(why);
}

void AudioDevice::Callback(void* self, uint8_t* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    d->fill_(d->context_, reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace platform
