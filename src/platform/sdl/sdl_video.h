// The SDL2 video backend: a real window on the desktop.
#pragma once

#include <memory>

#include "platform/video.h"

namespace platform {

// The SDL2 backend. With `required` false, null when SDL's video cannot
// start (the caller falls back); with it true, the backend is returned
// even then and reports the failure when a window is asked for.
std::unique_ptr<VideoBackend> MakeSdlVideo(bool required);

}  // namespace platform
