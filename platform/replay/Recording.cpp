/*
 * Converts a recording to the bytes of its file and back. Serialize writes the head, then the
 * frame stream and the clock readings with their counts, then an optional state hash, and Seal
 * ends it with a checksum of all that precedes. Parse goes through the same fields in the same
 * order, so a change to one side needs the other. It tests the mark, version and checksum before
 * the contents, decodes both streams once to prove their counts, and then fills in most of the
 * result.
 */
#include "platform/replay/Recording.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/Fnv1a.h"
#include "platform/core/Input.h"
#include "platform/replay/ByteReader.h"
#include "platform/replay/FrameDecoder.h"
#include "platform/replay/ReplayBuffer.h"
#include "platform/replay/ReplayFormat.h"

namespace Platform {
namespace {
using namespace ReplayFormat;

constexpr std::uint64_t OfflineFlag = 1;
constexpr std::uint64_t RemoteSettingsFlag = 2;
constexpr std::uint64_t StateHashFlag = 4;
constexpr std::uint64_t PlayerFlag = 8;  // the player's id follows the remote settings
constexpr std::uint64_t BotFlag = 16;
constexpr std::uint64_t StateChecksFlag = 32;  // from version 2
// StateChecksFlag is left out because Parse allows it by version.
constexpr std::uint64_t KnownFlags = OfflineFlag | RemoteSettingsFlag | StateHashFlag | PlayerFlag | BotFlag;
constexpr std::uint64_t MaxPlayerIdBytes = 256;
constexpr std::size_t ChecksumBytes = 4;

// Makes a copy, since the views Parse collects point into the caller's bytes.
std::string Text(std::string_view view) { return std::string(view); }
} // namespace

std::uint64_t Recording::Hash(std::string_view bytes) { return Fnv1a::Add(Fnv1a::Offset, bytes); }

void Recording::WriteHead(const Recording& header, ReplayBuffer& out) {
    out.PutBytes(std::string_view(Magic, sizeof Magic));
    // Written as one plain byte right after the mark, so Parse can find it before it knows
    // anything else about the file.
    out.Put(header.FormatVersion);
    out.PutFixed64(header.ContentHash);
    out.PutVarint(header.Seed);
    // The flags come before the optional texts and tell Parse whether to read them; an empty
    // PlayerId clears its flag and writes no text.
    out.PutVarint((header.Offline ? OfflineFlag : 0) | (header.HasRemoteSettings ? RemoteSettingsFlag : 0) |
                  (header.HasStateHash ? StateHashFlag : 0) | (header.PlayerId.empty() ? 0 : PlayerFlag) |
                  (header.PlayedByBot ? BotFlag : 0) | (header.HasStateChecks ? StateChecksFlag : 0));
    out.PutFixed64(std::bit_cast<std::uint64_t>(header.AdFillRate));
    out.PutVarint(header.ScreenWidth);
    out.PutVarint(header.ScreenHeight);
    out.PutFixed32(std::bit_cast<std::uint32_t>(header.FirstDelta));
    out.PutSigned(header.ClockStart);
    out.PutVarint(header.RunStartFrame);
    out.PutText(header.Note);
    out.PutText(header.StoreText);
    out.PutText(header.ServicesText);
    if (header.HasRemoteSettings) out.PutText(header.RemoteSettingsText);
    if (!header.PlayerId.empty()) out.PutText(header.PlayerId);
}

void Recording::Seal(std::string& bytes) {
    // The low 32 bits of the hash, lowest byte first: 0x11223344 ends the file as 44 33 22 11.
    // Bytes appended after this would make Parse take the wrong four for the checksum.
    const auto checksum = static_cast<std::uint32_t>(Hash(bytes));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(checksum >> (8 * i)));
}

std::string Recording::Serialize() const {
    ReplayBuffer out(Frames.size() + ClockReadings.size() + StoreText.size() + ServicesText.size() + PlayerId.size() +
                     RemoteSettingsText.size() + Note.size() + 128);
    WriteHead(*this, out);
    out.PutVarint(FrameCount);
    out.PutText(Frames);
    out.PutVarint(ClockReadCount);
    out.PutText(ClockReadings);
    if (HasStateHash) out.PutFixed64(StateHash);
    std::string bytes;
    out.AppendTo(bytes);
    Seal(bytes);
    return bytes;
}

std::string Recording::Parse(std::string_view bytes, Recording& out) {
    // Cleared first, so nothing of an earlier recording remains. After a failure out may hold a
    // few fields already read; the returned text decides whether it counts.
    out = Recording{};
    if (bytes.size() > MaxFileBytes) return "it is larger than " + std::to_string(MaxFileBytes >> 20) + " MiB, more than a recording holds";
    if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        return "it is not a replay (it does not start with the replay mark)";
    }
    if (bytes.size() < sizeof Magic + 1) return "it is cut short";
    const auto version = static_cast<std::uint8_t>(bytes[sizeof Magic]);
    // Tested before the checksum, so that a file of another version is reported as that and not as
    // damaged.
    if (version < OldestVersion || version > Version) {
        return "it is in version " + std::to_string(version) + " of the replay format; this build reads versions " +
               std::to_string(OldestVersion) + " to " + std::to_string(Version);
    }
    if (bytes.size() < sizeof Magic + 1 + ChecksumBytes) return "it is cut short";
    const std::string_view body = bytes.substr(0, bytes.size() - ChecksumBytes);
    std::uint32_t stored = 0;
    ByteReader tail(bytes.substr(body.size()));
    tail.Fixed32(stored);
    if (stored != static_cast<std::uint32_t>(Hash(body))) return "it is damaged or cut short (its checksum does not match)";

    ByteReader in(body.substr(sizeof Magic + 1));
    std::uint64_t seed = 0, flags = 0, fillBits = 0, width = 0, height = 0, runStart = 0;
    std::uint32_t deltaBits = 0;
    std::string_view note, store, services, remote, player, frames, clock;
    // Results are not tested one by one: a failed read makes the later ones fail, and the single
    // Failed() after the texts catches them all.
    in.Fixed64(out.ContentHash);
    in.Varint(seed);
    in.Varint(flags);
    in.Fixed64(fillBits);
    in.Varint(width);
    in.Varint(height);
    in.Fixed32(deltaBits);
    in.Signed(out.ClockStart);
    in.Varint(runStart);
    in.Text(MaxTextBytes, note);
    in.Text(MaxTextBytes, store);
    in.Text(MaxTextBytes, services);
    if ((flags & RemoteSettingsFlag) != 0) in.Text(MaxTextBytes, remote);
    if ((flags & PlayerFlag) != 0) in.Text(MaxPlayerIdBytes, player);
    if (in.Failed()) return "its header is cut short or holds a text too long";
    if (seed > 0xffffffffu) return "its seed is out of range";
    // A file older than version 2 that sets StateChecksFlag is refused.
    const std::uint64_t known = KnownFlags | (version >= 2 ? StateChecksFlag : 0);
    if ((flags & ~known) != 0) return "its header has flags this build does not know";
    if ((flags & PlayerFlag) != 0 && player.empty()) return "its player id is empty";
    const bool stateChecks = (flags & StateChecksFlag) != 0;
    const double fill = std::bit_cast<double>(fillBits);
    // The negated form also refuses NaN.
    if (!(fill >= 0.0 && fill <= 1.0)) return "its ad fill rate is out of range";
    constexpr auto maxSide = static_cast<std::uint64_t>(Input::MaxScreenSide);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return "its screen size is out of range";
    const float firstDelta = std::bit_cast<float>(deltaBits);
    if (!std::isfinite(firstDelta) || firstDelta < 0.0f || firstDelta > 600.0f) return "its first time step is out of range";

    std::uint64_t frameCount = 0, clockCount = 0;
    in.Varint(frameCount);
    in.Text(MaxFrames * 8, frames);
    in.Varint(clockCount);
    in.Text(MaxFrames * 8, clock);
    if (in.Failed()) return "its frames are cut short";
    if (frameCount > MaxFrames) return "it claims more frames than a recording can hold";
    // Equal is allowed: a run may begin right after the last frame.
    if (runStart > frameCount) return "its run starts after its last frame";
    if ((flags & StateHashFlag) != 0) in.Fixed64(out.StateHash);
    if (in.Failed()) return "its final state is cut short";
    if (!in.AtEnd()) return "it has bytes after its end";

    // The streams, whole: the player trusts them afterwards.
    FrameDecoder decoder;
    decoder.Reset(frames, firstDelta, stateChecks, version >= FirstVersionWithInsets);
    ReplayFrame frame;
    std::uint64_t decoded = 0, reads = 0;
    // Stops once the count is passed, so a stream longer than it claims need not be decoded to its
    // end.
    while (decoded <= frameCount && decoder.Next(frame)) {
        // System frames are not game frames and stay uncounted. For a run of 5, Next delivers one
        // and TakeLikeFrames the other 4; those skipped have no events, so no clock reads are
        // missed.
        if (!frame.System) decoded += 1 + decoder.TakeLikeFrames();
        reads += frame.ClockReads;
    }
    // Asked before the count, since a damaged stream can also end short of it and the decoder's
    // reason says more.
    if (decoder.Error() != nullptr) return std::string("its frames are damaged: ") + decoder.Error();
    if (decoded != frameCount) return "its frame stream does not hold the frames it claims";
    ByteReader readings(clock);
    // Each reading takes at least one byte, so a clockCount far too large ends at the first failed
    // read instead of running on.
    for (std::uint64_t i = 0; i < clockCount; ++i) {
        std::int64_t change = 0;
        if (!readings.Signed(change)) return "its clock readings are cut short";
    }
    if (!readings.AtEnd()) return "its clock readings do not match their count";
    // Readings made before the first frame (while the scene was built) belong to no frame.
    if (reads > clockCount) return "its frames read the clock more often than it holds readings";

    out.FormatVersion = version;
    out.HasStateChecks = stateChecks;
    out.Seed = static_cast<std::uint32_t>(seed);
    out.Offline = (flags & OfflineFlag) != 0;
    out.HasRemoteSettings = (flags & RemoteSettingsFlag) != 0;
    out.HasStateHash = (flags & StateHashFlag) != 0;
    out.AdFillRate = fill;
    out.ScreenWidth = static_cast<std::uint32_t>(width);
    out.ScreenHeight = static_cast<std::uint32_t>(height);
    out.FirstDelta = firstDelta;
    out.RunStartFrame = runStart;
    out.Note = Text(note);
    out.StoreText = Text(store);
    out.ServicesText = Text(services);
    out.RemoteSettingsText = Text(remote);
    out.PlayerId = Text(player);
    out.PlayedByBot = (flags & BotFlag) != 0;
    out.FrameCount = frameCount;
    out.Frames = Text(frames);
    out.ClockReadCount = clockCount;
    out.ClockReadings = Text(clock);
    return {};
}

} // namespace Platform
