#pragma once
#include <cstddef>
#include <cstdint>

// The replay file's constants, shared by the writer and the reader (the layout is described in the
// README, "Replays"). Version 3; version 2 differs only in that its frame stream holds no safe-area insets
// (SafeInsetsKind), and version 1 in that too and in that its checks never carry the state.
namespace Platform::ReplayFormat {

inline constexpr char Magic[4] = {'S', 'K', 'R', 'P'};
inline constexpr std::uint8_t Version = 3;
inline constexpr std::uint8_t OldestVersion = 1;  // still read, as it was written

// Time steps that differ from the previous one are rounded to a tenth of a millisecond, in the live run
// too, so the replay feeds back exactly the steps the live frames had.
inline constexpr double DeltaQuantaPerSecond = 10000.0;
// Pointer positions are kept on the reference canvas (Canvas::ReferenceWidth x ReferenceHeight) in
// eighths of a canvas unit, in the live run too.
inline constexpr float PositionQuantaPerUnit = 8.0f;
// A check of the run's course (the random draws so far and, from version 2, the state the app's probe
// reports) is kept after every this many frames.
inline constexpr std::uint64_t CheckInterval = 60;

// The frame stream: each entry starts with one byte.
//   0x00        one frame like the previous one: the same time step, no events
//   0x01..0x7f  one frame without events whose time step is the previous one's plus zigzag(byte) quanta
//   0x80 n      n + 2 frames like the previous one (n a varint)
//   0xc0|flags  one frame with the sections the six flag bits name, in bit order (flags never 0);
//               with SystemFrame, a frame of a system window (SystemWindow) instead of a game frame
inline constexpr std::uint8_t IdleRun = 0x80;
inline constexpr std::uint8_t FrameWithSections = 0xc0;
inline constexpr std::uint8_t SectionMask = 0x3f;
enum Section : std::uint8_t {
    DeltaChange = 1,   // zigzag varint: quanta added to the previous step (0: the previous step, rounded)
    InputEvents = 2,   // varint count, then the events
    AppEvents = 4,     // varint count, then one byte each: bit 0 focus (else pause), bit 1 the new value
    ClockReads = 8,    // varint count of readings made during the frame (the readings are in their own stream)
    Check = 16,        // varint: random draws since the previous check; then, when the header says the
                       // checks carry the state, 4 bytes: the low half of the state probe's value
    SystemFrame = 32,  // not a game frame but one of a shown system window (no time step, no check)
};

// An input event: one byte kind | (small << 3), small being the key, or the pointer id when it is 0..30
// (31: a zigzag varint id follows); pointer kinds then carry zigzag varint x and y, each the change from
// the previous pointer event's position (starting at 0, 0), in position quanta.
inline constexpr unsigned SmallIdEscape = 31;
// The event kind (the byte's low three bits) of a change of the screen's size: small is 0, then varints
// width and height in pixels (1 to Input::MaxScreenSide).
inline constexpr unsigned ScreenSizeKind = 5;
// The event kind of a change of the screen's safe-area insets (from version 3): small is 0, then 4 bytes
// each, IEEE floats, left, top, right and bottom in pixels (0 to Input::MaxScreenSide). The insets are 0
// until the first such event: the positions after it were taken with them, and the game is laid out
// inside them from its frame on.
inline constexpr unsigned SafeInsetsKind = 6;
inline constexpr std::uint8_t FirstVersionWithInsets = 3;

// Bounds a reader holds a file to before it believes a count.
inline constexpr std::uint64_t MaxFrames = 1ull << 28;      // about 52 days of frames at 60 a second
inline constexpr std::uint64_t MaxTextBytes = 16u << 20;     // each stored file
inline constexpr std::uint64_t MaxFileBytes = 64u << 20;     // a whole recording: read only up to this
inline constexpr std::size_t MaxInputsPerFrame = 256;
inline constexpr std::size_t MaxAppEventsPerFrame = 32;
inline constexpr std::int64_t MaxDeltaQuanta = 6'000'000;  // ten minutes (quanta stay exact in a float)
inline constexpr std::int64_t MaxPositionQuanta = 1 << 24;

} // namespace Platform::ReplayFormat
