#include <emscripten/emscripten.h>

#include <utility>

#include "platform/loop/MainLoop.h"

namespace Platform {
namespace {

// The share of an animation frame (about 16.7 ms at 60 Hz) that a fast run spends stepping game frames,
// leaving the rest to the browser (drawing the page, events).
constexpr double FastBudgetMilliseconds = 12.0;

struct Driver {
    std::function<bool()> step;
    std::function<int()> finish;
    bool fast = false;
};
Driver s_driver;

void Finish() {
    emscripten_cancel_main_loop();
    // Moved out first: finishing may free what the callables own, the callables themselves included.
    Driver driver = std::move(s_driver);
    s_driver = {};
    const int code = driver.finish ? driver.finish() : 0;
    driver = {};
    emscripten_force_exit(code);
}

void OnAnimationFrame() {
    if (!s_driver.step) return;
    if (!s_driver.fast) {
        if (!s_driver.step()) Finish();
        return;
    }
    // The first step of an animation frame is the one drawn (see WebBackend::WantsDrawing), and drawing
    // may take longer than the budget (a software renderer): the budget counts from after it.
    if (!s_driver.step()) {
        Finish();
        return;
    }
    const double start = emscripten_get_now();
    while (emscripten_get_now() - start < FastBudgetMilliseconds) {
        if (!s_driver.step()) {
            Finish();
            return;
        }
    }
}

} // namespace

// The page's way to end the game between animation frames (another tab takes the record over): the
// session finishes as on a quit, its record saved, and the runtime exits with its code (the call unwinds
// with the runtime's exit). 0 when no game is running.
extern "C" EMSCRIPTEN_KEEPALIVE int skarn_web_stop();
extern "C" EMSCRIPTEN_KEEPALIVE int skarn_web_stop() {
    if (!s_driver.step) return 0;
    Finish();
    return 1;
}

int MainLoop::Run(std::function<bool()> step, std::function<int()> finish, bool asFastAsPossible) {
    s_driver = Driver{std::move(step), std::move(finish), asFastAsPossible};
    // The browser's animation frames (fps 0); the call returns, and so does main: the page lives on.
    emscripten_set_main_loop(OnAnimationFrame, 0, 0);
    return 0;
}

} // namespace Platform
