// A stand-in for the ".skm" player library, built against the engine's
// interface header. A song is the text "SKM <frames> <value>": it renders
// <frames> stereo frames of value/100 on the left and -value/100 on the
// right, then reports its end (event 0) and starts over unless stopped.
// Every call is logged; SkaleStubControl and SkaleStubLog let tests steer
// and read it.
#include <cstdio>
#include <cstring>
#include <string>

#include "sound/skale_player.h"

namespace {

struct Song {
    int frames = 0;
    int value = 0;
    int pos = 0;
};

int gInitResult = 0;
bool gFactoryNull = false;
std::string gLog;

void Log(const std::string& s) { gLog += s + ";"; }

class Player final : public ISkalePlayer {
public:
    int32_t Slot0() override { return 0; }
    int32_t Init(const uint32_t* c) override {
        Log("init " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
            "," + std::to_string(c[3]));
        return gInitResult;
    }
    int32_t Slot2() override { return 0; }
    int32_t Slot3() override { return 0; }
    uintptr_t SongLoad(const void* data, uint32_t size) override {
        std::string text(static_cast<const char*>(data), size);
        Song s;
        if (std::sscanf(text.c_str(), "SKM %d %d", &s.frames, &s.value) != 2 || s.frames <= 0) {
            Log("load failed");
            return 0;
        }
        Log("load");
        return reinterpret_cast<uintptr_t>(new Song(s));
    }
    void SongFree(uintptr_t song) override {
        Log("free");
        if (reinterpret_cast<Song*>(song) == current_) current_ = nullptr;
        delete reinterpret_cast<Song*>(song);
    }
    void SongSelect(uintptr_t song) override {
        Log("select");
        current_ = reinterpret_cast<Song*>(song);
    }
    void Command(int32_t c) override {
        Log("command " + std::to_string(c));
        playing_ = c == 1;
    }
    void Seek(int32_t position) override {
        Log("seek " + std::to_string(position));
        if (current_) current_->pos = position;
    }
    int32_t Slot9() override { return 0; }
    void Render(float* buffer, int32_t frames) override {
        Log(sink_ ? "render" : "render without sink");
        for (int32_t i = 0; i < frames; ++i) {
            bool on = playing_ && current_;
            buffer[2 * i] = on ? current_->value / 100.0f : 0.0f;
            buffer[2 * i + 1] = on ? -current_->value / 100.0f : 0.0f;
            if (on && ++current_->pos >= current_->frames) {
                current_->pos = 0;
                if (sink_) sink_->OnEvent(0, 0);
            }
        }
    }
    void EventSinkSet(IEventHandler* sink) override {
        Log(sink ? "sink" : "sink none");
        sink_ = sink;
    }

private:
    Song* current_ = nullptr;
    bool playing_ = false;
    IEventHandler* sink_ = nullptr;
};

Player gPlayer;

}  // namespace

ISkalePlayer* ISkalePlayer::GetSkalePlayer() { return gFactoryNull ? nullptr : &gPlayer; }

extern "C" void SkaleStubControl(int initResult, int factoryNull) {
    gInitResult = initResult;
    gFactoryNull = factoryNull != 0;
}

extern "C" const char* SkaleStubLog(int clear) {
    static std::string copy;
    copy = gLog;
    if (clear) gLog.clear();
    return copy.c_str();
}
