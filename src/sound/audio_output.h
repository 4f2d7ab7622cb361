// Where the mixed sound goes: an SDL2 audio device, a null output that
// advances the cursors at real time (no sound card), or a capture output
// that advances only when asked and hands the samples back (tests). With
// virtual time (BRACKENFOLD_FRAME_MS) the null and capture outputs are
// stepped: the frame loop advances them by each frame's step.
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
    // True while the device this output plays on is gone and the cursors
    // advance without sound.
    virtual bool Silenced() const { return false; }
    // Mixes the next `frames` stereo frames of a stepped output; nothing
    // for an output that runs by itself.
    virtual void Step(uint32_t frames) { (void)frames; }
};

std::unique_ptr<AudioOutput> MakeSdlOutput();
// `stepped`: no thread of its own; the cursors advance only by Step.
std::unique_ptr<AudioOutput> MakeNullOutput(bool stepped = false);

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
    // Renders and drops the samples (the WAV copy still gets them).
    void Step(uint32_t frames) override;

private:
    void WavHeaderWrite();

    Mixer* mixer_ = nullptr;
    std::string wavPath_;
    std::FILE* wav_ = nullptr;
    uint64_t wavBytes_ = 0;
    std::vector<int16_t> scratch_;
};

}  // namespace snd
