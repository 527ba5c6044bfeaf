/*
 * Opens the desktop's window through the SDL backend.
 */
#include "platform/loop/Backend.h"

namespace Platform {

std::unique_ptr<Backend> MakeWindowBackend(const WindowOptions& options) { return MakeSdlBackend(options); }

} // namespace Platform
