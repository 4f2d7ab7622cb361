// The player's output: the mixer runs inside the audio device's callback,
// so the play cursors advance by exactly what was mixed.
#include "platform/audio_device.h"
#include "sound/audio_output.h"
#include "sound/mixer.h"

namespace snd {

namespace {

class SdlOutput : public AudioOutput {
public:
    bool Start(Mixer* mixer, std::string* why) override {
        return device_.Open(static_cast<int>(kMixRate), &SdlOutput::Fill, mixer, why);
    }
    void Stop() override { device_.Close(); }
    const char* Name() const override { return "sdl"; }

private:
    static void Fill(void* mixer, int16_t* out, int frames) {
        static_cast<Mixer*>(mixer)->Mix(out, static_cast<uint32_t>(frames));
    }

    platform::AudioDevice device_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

}  // namespace snd
