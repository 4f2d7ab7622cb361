// The player's output: the mixer runs inside the audio device's callback,
// so the play cursors advance by exactly what was mixed.
//
// A device can go away while the game plays (a headset unplugged, the sound
// server restarted). A watcher thread notices, closes it and advances the
// cursors at real time itself, as the null output does, so streams keep
// refilling and sounds end on time; every second it tries the default
// output again and hands the mixing back to the device that opens.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/audio_device.h"
#include "sound/audio_output.h"
#include "sound/mixer.h"

namespace snd {

namespace {

constexpr auto kWatchEvery = std::chrono::milliseconds(20);
constexpr auto kRetryEvery = std::chrono::seconds(1);

class SdlOutput : public AudioOutput {
public:
    ~SdlOutput() override { Stop(); }

    bool Start(Mixer* mixer, std::string* why) override {
        mixer_ = mixer;
        if (!device_.Open(static_cast<int>(kMixRate), &SdlOutput::Fill, mixer, why)) return false;
        stop_ = false;
        try {
            watcher_ = std::thread([this] { Watch(); });
        } catch (const std::system_error&) {
            // Without a watcher the device still plays; a lost one stays lost.
        }
        return true;
    }

    void Stop() override {
        if (watcher_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            cv_.notify_all();
            watcher_.join();
        }
        device_.Close();
    }

    const char* Name() const override { return "sdl"; }
    bool Silenced() const override { return silenced_.load(); }

private:
    static void Fill(void* mixer, int16_t* out, int frames) {
        static_cast<Mixer*>(mixer)->Mix(out, static_cast<uint32_t>(frames));
    }

    void Watch() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point silentSince, lastTry;
        uint64_t mixed = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!cv_.wait_for(lock, kWatchEvery, [this] { return stop_; })) {
            const Clock::time_point now = Clock::now();
            if (!silenced_) {
                if (!device_.Lost()) continue;
                // From here on this thread is the only one mixing.
                device_.Suspend();
                silenced_ = true;
                silentSince = lastTry = now;
                mixed = 0;
                std::fprintf(stderr, "brackenfold: the sound device is gone; the game goes on without sound "
                                     "until one is back\n");
                continue;
            }
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - silentSince);
            const uint64_t due = static_cast<uint64_t>(elapsed.count()) * kMixRate / 1000000;
            if (due > mixed) {
                mixer_->Mix(nullptr, static_cast<uint32_t>(due - mixed));
                mixed = due;
            }
            if (now - lastTry < kRetryEvery) continue;
            lastTry = now;
            if (device_.Reopen(nullptr)) {
                silenced_ = false;
                std::fprintf(stderr, "brackenfold: a sound device is back; sound resumes\n");
            }
        }
    }

    Mixer* mixer_ = nullptr;
    platform::AudioDevice device_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::atomic<bool> silenced_{false};
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

}  // namespace snd
