#pragma once
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/GameSession.h"

namespace Skarn::App {

// The sessions one run of the program plays, one after another, on the same main loop and in the same
// window: the player's own session; when the player chose a run on the leaderboard to watch, that
// session saved and ended (the engine cannot keep a scene aside), the watched run as a replay in a
// workspace of its own; then the player's session booted again on the same record, back on the
// leaderboard. Start, Step and Finish are GameSession's, for the whole sequence: the summary is the last
// player's session's, with the services' figures (runsWatched) of all of them.
class SessionSequence {
public:
    explicit SessionSequence(AppOptions options) : _options(std::move(options)) {}

    std::optional<int> Start();
    bool Step();
    int Finish();

private:
    // The session that ended hands over to the next; false when there is none (the sequence ends).
    bool Next();

    AppOptions _options;
    std::unique_ptr<GameSession> _session;
    bool _watching = false;  // the session is a watched run
    std::optional<int> _ended;  // the exit code of a sequence whose next session could not start
};

} // namespace Skarn::App
