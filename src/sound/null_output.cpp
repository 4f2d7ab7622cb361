// The output of a machine without a sound card: a thread that advances the
// play cursors at real time, so streams are refilled and end as they would
// through a device, and nothing is heard. A stepped null output has no
// thread: the cursors move only when the frame loop steps it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sound/audio_output.h"
#include "sound/mixer.h"

namespace snd {

namespace {

class NullOutput : public AudioOutput {
public:
    explicit NullOutput(bool stepped) : stepped_(stepped) {}
    ~NullOutput() override { Stop(); }

    bool Start(Mixer* mixer, std::string* why) override {
        mixer_ = mixer;
        stop_ = false;
        if (stepped_) return true;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            if (why) *why = e.what();
            return false;
        }
        return true;
    }

    void Stop() override {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    const char* Name() const override { return "null"; }

    void Step(uint32_t frames) override {
        if (stepped_ && mixer_) mixer_->Mix(nullptr, frames);
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        uint64_t done = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!cv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
            auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            uint64_t due = static_cast<uint64_t>(elapsed.count()) * kMixRate / 1000000;
            if (due > done) {
                mixer_->Mix(nullptr, static_cast<uint32_t>(due - done));
                done = due;
            }
        }
    }

    const bool stepped_;
    Mixer* mixer_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeNullOutput(bool stepped) { return std::make_unique<NullOutput>(stepped); }

}  // namespace snd
