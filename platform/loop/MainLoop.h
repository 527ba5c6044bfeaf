#pragma once
#include <functional>

namespace Platform {

// What drives the program's frames. On the desktop the program's own loop calls step until it returns
// false, then finish, and Run returns finish's result. In the browser a program may not block: Run
// returns at once (the program's main returns and the page lives on), step is called from the
// browser's animation frames (as often as the time of one allows, when asFastAsPossible: a fixed-frame
// run steps many game frames per drawn frame), and once step returns false, finish runs and the program
// exits with its result. The callables own whatever they need beyond the caller's return.
class MainLoop {
public:
    static int Run(std::function<bool()> step, std::function<int()> finish, bool asFastAsPossible);
};

} // namespace Platform
