// The SDL2 video backend: a real window on the desktop.
#pragma once

#include <memory>

#include "platform/video.h"

namespace platform {

// The SDL2 backend. With `required` false, null when SDL's video cannot
// start (the caller falls back); with it true, the backend is returned
// even then and reports the failure when a window is asked for.
std::unique_ptr<VideoBackend> MakeSdlVideo(bool required);

// Queues an SDL text-input event carrying `utf8` (at most 31 bytes), as the
// platform's text input would (tests of the SDL backend). False when SDL's
// events are not running.
bool SdlTextEventPush(const char* utf8);

// Grows whenever a window's contents may have been lost on the display
// (exposed, shown, restored, resized): a presenter that sends only the
// changed part of each frame sends the whole frame again after a change.
uint32_t SdlWindowDamageCount();

}  // namespace platform
