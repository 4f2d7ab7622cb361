// The system's audio output: one 16-bit stereo stream that pulls its samples
// from a callback running on the audio system's own thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Fills `frames` interleaved stereo frames at `out`.
using AudioFill = void (*)(void* context, int16_t* out, int frames);

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output at `rate` Hz and starts pulling from `fill`.
    // False with a reason when no output device can be opened.
    bool Open(int rate, AudioFill fill, void* context, std::string* why);
    // Stops the callback and closes the device; after it returns `fill` is
    // not called again.
    void Close();
    bool IsOpen() const { return id_ != 0; }

    // True when the system took the open device away (unplugged, its sound
    // server gone: SDL reports it removed and stops it).
    bool Lost() const;
    // Closes the device but keeps the audio system up, so Reopen can try
    // again later; `fill` is not called after it returns.
    void Suspend();
    // Opens the default output again with the rate and callback of Open.
    // False with a reason when there is none yet.
    bool Reopen(std::string* why);

private:
    static void Callback(void* self, uint8_t* stream, int len);
    bool OpenDevice(std::string* why);

    bool systemUp_ = false;
    int rate_ = 0;
    uint32_t id_ = 0;
    AudioFill fill_ = nullptr;
    void* context_ = nullptr;
};

// Tests: while hidden, every open device reports itself lost and none
// opens, as after the only sound card was unplugged.
void AudioDevicesHideForTest(bool hidden);

}  // namespace platform
