/*
 * Loads the ".skm" player library, binds its factory export and initialises the player at the
 * device's sample rate. Bind records the attempt before trying, so every later call gets the first
 * result whatever path it names, including null.
 */
#include "sound/skale_binding.h"

#include "sound/snd_device.h"

namespace snd {

ISkalePlayer* SkaleBinding::Player(const std::string& exeDir) { return Bind(true, exeDir); }

ISkalePlayer* SkaleBinding::PlayerFrom(const std::string& path) { return Bind(false, path); }

ISkalePlayer* SkaleBinding::Bind(bool beside, const std::string& where) {
    if (tried_) return player_;
    tried_ = true;
    bool opened = beside ? library_.OpenBeside(where, "SkalePlayer") : library_.Open(where);
    if (!opened) return nullptr;
    struct {
        ISkalePlayer* (*factory)();
    } api{};
    const platform::SharedLibrary::Export exports[] = {{kSkaleFactoryName, 0}};
    if (!library_.ExportsBind(exports, &api)) return nullptr;
    ISkalePlayer* player = api.factory();
    if (!player) return nullptr;
    // Init must return 0, or the player is left unbound.
    const uint32_t config[4] = {4, 0, SndSampleRate(), 0};
    if (player->Init(config) != 0) return nullptr;
    player_ = player;
    return player_;
}

SkaleBinding& TheSkaleBinding() {
    static SkaleBinding binding;
    return binding;
}

}  // namespace snd
