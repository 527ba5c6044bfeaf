#include "platform/loop/MainLoop.h"

namespace Platform {

// The desktop's loop: the backend paces the frames itself (vsync, Pace), so the loop only steps.
int MainLoop::Run(std::function<bool()> step, std::function<int()> finish, bool /*asFastAsPossible*/) {
    while (step()) {
    }
    return finish();
}

} // namespace Platform
