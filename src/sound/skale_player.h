// The binary interface of the optional ".skm" module player, the outside
// library libSkalePlayer.so. The engine binds its one export, the static
// member function ISkalePlayer::GetSkalePlayer, by its mangled name and
// calls the player through its table of virtual operations, so the order
// of the declarations below is the interface: slot 0 is the first virtual
// function. A player library is built against this header.
#pragma once

#include <cstdint>

class ISkalePlayer {
public:
    // Told about the song's events during a render call: kind 0 is the end
    // of the song; other kinds belong to the library.
    class IEventHandler {
    public:
        virtual ~IEventHandler() {}
        virtual void OnEvent(int32_t kind, int32_t value) = 0;
    };

    // The factory exported by the library; null when no player is
    // available.
    static ISkalePlayer* GetSkalePlayer();

    virtual int32_t Slot0() = 0;  // not used by the engine
    // Config: four words {4, 0, sample rate, 0}; 0 on success.
    virtual int32_t Init(const uint32_t* config) = 0;
    virtual int32_t Slot2() = 0;
    virtual int32_t Slot3() = 0;
    // A song from module data; 0 on failure.
    virtual uintptr_t SongLoad(const void* data, uint32_t size) = 0;
    virtual void SongFree(uintptr_t song) = 0;
    virtual void SongSelect(uintptr_t song) = 0;
    // 1: start playing (after selecting or seeking); 4: stop.
    virtual void Command(int32_t command) = 0;
    virtual void Seek(int32_t position) = 0;
    virtual int32_t Slot9() = 0;
    // Fills `frames` stereo frames of floats, left then right, +-1.0 full
    // scale.
    virtual void Render(float* buffer, int32_t frames) = 0;
    virtual void EventSinkSet(IEventHandler* sink) = 0;

protected:
    ~ISkalePlayer() = default;
};

namespace snd {

// The export's mangled name.
constexpr const char* kSkaleFactoryName = "_ZN12ISkalePlayer14GetSkalePlayerEv";
constexpr int32_t kSkaleEventEnd = 0;
constexpr int32_t kSkaleCommandPlay = 1;
constexpr int32_t kSkaleCommandStop = 4;
constexpr int32_t kSkaleRenderFrames = 2048;

}  // namespace snd
