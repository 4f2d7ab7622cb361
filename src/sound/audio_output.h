// Where the mixed sound goes: an SDL2 audio device, a null output that
// advances the cursors at real time (no sound card), or a capture output
// that advances only when asked and hands the samples back (tests).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace snd {

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts pulling from `mixer`, which must outlive Stop. False with a
    // reason when the output cannot run.
    virtual bool Start(Mixer* mixer, std::string* why) = 0;
    // Ends all calls into the mixer.
    virtual void Stop() = 0;
    virtual const char* Name() const = 0;
};

std::unique_ptr<AudioOutput> MakeSdlOutput();
std::unique_ptr<AudioOutput> MakeNullOutput();

// Nothing advances until Render is called. With a WAV path every rendered
// frame is also appended to that file, which stays a valid WAV file after
// each call.
class CaptureOutput : public AudioOutput {
public:
    explicit CaptureOutput(std::string wavPath = {});
    ~CaptureOutput() override;
    bool Start(Mixer* mixer, std::string* why) override;
    void Stop() override;
    const char* Name() const override { return "capture"; }

    // Mixes the next `frames` stereo frames and appends them to `out`
    // (interleaved left, right).
    void Render(uint32_t frames, std::vector<int16_t>* out);

private:
    void WavHeaderWrite();

    Mixer* mixer_ = nullptr;
    std::string wavPath_;
    std::FILE* wav_ = nullptr;
    uint64_t wavBytes_ = 0;
};

}  // namespace snd
