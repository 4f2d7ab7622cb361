// The process-wide binding of the ".skm" player library: loaded, asked for
// its player and initialised once; any failure refuses ".skm" songs for the
// rest of the process, so a missing player is never used.
#pragma once

#include <cstdint>
#include <string>

#include "platform/shared_library.h"
#include "sound/skale_player.h"

namespace snd {

class SkaleBinding {
public:
    // The player, binding it on the first call: libSkalePlayer.so beside
    // the executable (`exeDir`), else through the system's search. Null
    // when the library, its factory or the initialisation failed, now or
    // at the first call.
    ISkalePlayer* Player(const std::string& exeDir);
    // The same with an explicit library path (tests).
    ISkalePlayer* PlayerFrom(const std::string& path);
    bool Tried() const { return tried_; }
    // The bound player, or null; never binds.
    ISkalePlayer* Current() const { return player_; }

    // The song the player has selected; changed under the stream lock.
    uintptr_t selected = 0;

private:
    ISkalePlayer* Bind(bool beside, const std::string& where);

    platform::SharedLibrary library_;
    ISkalePlayer* player_ = nullptr;
    bool tried_ = false;
};

SkaleBinding& TheSkaleBinding();

}  // namespace snd
