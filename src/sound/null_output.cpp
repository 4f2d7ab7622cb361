// The output of a machine without a sound card: a thread that advances the
// play cursors at real time, so streams are refilled and end as they would
// through a device, and nothing is heard.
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
    ~NullOutput() override { Stop(); }

    bool Start(Mixer* mixer, std::string* why) override {
        mixer_ = mixer;
        stop_ = false;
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

    Mixer* mixer_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeNullOutput() { return std::make_unique<NullOutput>(); }

}  // namespace snd
