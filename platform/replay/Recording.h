#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay/ReplayFormat.h"

namespace Platform {

class ReplayBuffer;

// A recorded session: what a run cannot derive from its seed, in memory. The streams are in the frame
// stream's and the clock stream's encoding (ReplayFormat, FrameEncoder); Serialize and Parse turn the
// whole into the file's bytes and back. The file's layout is described in the README ("Replays").
class Recording {
public:
    // The format version the file was written in (a recorder writes the newest; an older file keeps its
    // own when written again, as its frame stream is in that version's encoding).
    std::uint8_t FormatVersion = ReplayFormat::Version;
    // The build's content: a hash of game.json's bytes. A replay against other content cannot play the same.
    std::uint64_t ContentHash = 0;
    std::uint32_t Seed = 0;
    // The service stand-ins' settings.
    bool Offline = false;
    double AdFillRate = 1.0;
    // The drawable size of the first frame, in pixels (a headless replay opens at it); later changes are
    // events of the frame stream.
    std::uint32_t ScreenWidth = 0;
    std::uint32_t ScreenHeight = 0;
    float FirstDelta = 1.0f / 60.0f;  // the time step the frame stream starts from
    std::int64_t ClockStart = 0;      // the clock stream's readings count from it
    // The game frame at which the run this recording was kept for began (0: none in particular).
    std::uint64_t RunStartFrame = 0;
    // Why it was kept ("best run", "fault: ..."), for people.
    std::string Note;
    // The record the session started from: the preferences store's text and the game-services account's,
    // and the remote settings file if there was one.
    std::string StoreText;
    std::string ServicesText;
    bool HasRemoteSettings = false;
    std::string RemoteSettingsText;
    // Who played: the online services' player id (empty: not signed in, and recordings of builds before
    // it). It is mixed into the session's random seed, so a recording relabelled for another player
    // replays to another state.
    std::string PlayerId;
    // The session was played by the game's own bot (--autoplay). The client's word, not a proof.
    bool PlayedByBot = false;

    std::uint64_t FrameCount = 0;
    std::string Frames;         // the frame stream
    std::string ClockReadings;  // zigzag varints: each reading's change from the previous (from ClockStart)
    std::uint64_t ClockReadCount = 0;

    // The frame stream's checks carry the state probe's value (version 2 and later).
    bool HasStateChecks = false;

    // The state the session reached after its last frame (stateHash of the summary).
    bool HasStateHash = false;
    std::uint64_t StateHash = 0;

    std::string Serialize() const;
    // The pieces of Serialize, for writers that keep the streams elsewhere (the recorder): the file's
    // start up to the streams, taken from header; and the checksum appended to a file's bytes.
    static void WriteHead(const Recording& header, ReplayBuffer& out);
    static void Seal(std::string& bytes);
    // Reads bytes into out, checking the whole file (frame stream included). Empty on success, else one
    // sentence saying what is wrong with it.
    static std::string Parse(std::string_view bytes, Recording& out);

    // FNV-1a, 64 bits: the content hash, and the checksum the file ends with (its low 32 bits).
    static std::uint64_t Hash(std::string_view bytes);
};

} // namespace Platform
