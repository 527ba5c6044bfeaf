/*
 * Checks that replay frames and whole recordings survive the trip to bytes and back, and that
 * damaged bytes are refused with a message naming the fault. Frames go straight through an encoder
 * and a decoder, which must be reset to the same first time step to agree. Whole files go through
 * Serialize and Parse, where an empty string from Parse means success. The file tests start from
 * one small handmade recording and change a field or splice its bytes. A splice leaves the
 * checksum in the last four bytes stale, so it is recomputed wherever a check behind the checksum
 * is the one under test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/replay/FrameDecoder.h"
#include "platform/replay/FrameEncoder.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReplayBuffer.h"

namespace {
using Platform::FrameDecoder;
using Platform::FrameEncoder;
using Platform::Recording;
using Platform::ReplayFrame;
using Kind = Platform::InputTap::Kind;

ReplayFrame Frame(float delta) {
    ReplayFrame frame;
    frame.Delta = delta;
    return frame;
}

// Frames of every shape the stream has: runs of like frames, small and large changes of the time step
// (a stall, a step rounded from an unrounded one), input with small and large pointer ids and far
// positions, app events, clock readings and checks.
std::vector<ReplayFrame> EveryShape(FrameEncoder& rounding) {
    std::vector<ReplayFrame> frames;
    rounding.Reset(1.0f / 60.0f);
    // The step is put through a copy of the encoder, whose bytes are dropped, because Round
    // depends on the steps already put. This happens before the caller adds input, so rounding
    // follows the steps alone. The returned reference points into the vector and is good only
    // until the next push_back.
    auto add = [&](float measured) -> ReplayFrame& {
        frames.push_back(Frame(rounding.Round(measured)));
        FrameEncoder copy = rounding;  // rounding follows the steps kept so far
        Platform::ReplayBuffer scratch;
        copy.Put(frames.back(), scratch);
        rounding = copy;
        return frames.back();
    };
    for (int i = 0; i < 5; ++i) add(1.0f / 60.0f);
    add(0.0171f);
    add(0.0163f);
    add(2.5f);  // a stall
    for (int i = 0; i < 300; ++i) add(0.0163f);
    ReplayFrame& tap = add(0.0163f);
    tap.Inputs[tap.InputCount++] = {Kind::PointerDown, 0, 0, 4000, 7000};
    tap.Inputs[tap.InputCount++] = {Kind::KeyDown, 3, 0, 0, 0};
    // A resize carries its size in the X and Y places; the kind beside it is filler, which the
    // comparison further down skips for this event and for the insets.
    tap.Inputs[tap.InputCount++] = {Kind::KeyDown, 0, 0, 1280, 720, true};  // the window resized
    tap.Inputs[tap.InputCount++] = {Kind::KeyDown, 0, 0, 0, 0, false, true, {12.5f, 0.0f, 3.0f, 8192.0f}};  // insets
    tap.Inputs[tap.InputCount++] = {Kind::PointerMove, 0, 123456, -16000000, 16000000};
    tap.Inputs[tap.InputCount++] = {Kind::ReleaseAll, 0, 0, 0, 0};
    tap.AppEvents[tap.AppEventCount++] = ReplayFrame::FocusEvent;
    tap.AppEvents[tap.AppEventCount++] = ReplayFrame::EventValue;
    // A frame of a system window: the step of the frame before it, input of its own.
    ReplayFrame question = frames.back();
    // The copy brought along the events of the tap frame, so they are cleared before this frame
    // gets its own. The frame bypasses add, but rounding misses nothing: the step is the one it
    // was last given.
    question.ClearEvents();
    question.System = true;
    question.Inputs[question.InputCount++] = {Kind::PointerUp, 0, 2, 100, 100};
    frames.push_back(question);
    ReplayFrame& clock = add(0.0164f);
    clock.ClockReads = 3;
    clock.HasCheck = true;
    clock.CheckDraws = 1u << 20;
    clock.HasCheckState = true;
    clock.CheckState = 0xfedc'ba98u;
    add(0.0f);
    return frames;
}

// Encodes all 312 frames into one stream and decodes them in order. Each frame is compared field
// by field, since only some fields of an input event carry meaning for its kind.
TEST(RecordingFile, FramesOfEveryShapeComeBackAsTheyWent) {
    FrameEncoder rounding;
    const std::vector<ReplayFrame> frames = EveryShape(rounding);
    // A fresh encoder is needed here, as the one used for rounding already stands at the last
    // step, while the decoder starts from 1/60.
    FrameEncoder encoder;
    encoder.Reset(1.0f / 60.0f);
    Platform::ReplayBuffer out;
    for (const ReplayFrame& frame : frames) encoder.Put(frame, out);
    encoder.Flush(out);
    std::string stream;
    out.AppendTo(stream);
    EXPECT_LT(stream.size(), 100u) << "runs of like frames cost a few bytes";

    FrameDecoder decoder;
    decoder.Reset(stream, 1.0f / 60.0f, true);
    // One frame object is reused for every call, so the comparisons also catch leftovers: the
    // system frame has one input after a frame with six, and the last frame has no check after one
    // that had both draws and state.
    ReplayFrame got;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(decoder.Next(got)) << "frame " << i << ": " << (decoder.Error() ? decoder.Error() : "");
        const ReplayFrame& want = frames[i];
        // Compared as bits, not as floats, because a replay has to run on exactly the recorded
        // step; a float comparison would let 0.0 and -0.0 pass as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.Delta), std::bit_cast<std::uint32_t>(want.Delta)) << "frame " << i;
        EXPECT_EQ(got.System, want.System) << "frame " << i;
        // Asserted rather than expected, as the loop below indexes both frames by this count.
        ASSERT_EQ(got.InputCount, want.InputCount) << "frame " << i;
        for (std::size_t k = 0; k < got.InputCount; ++k) {
            EXPECT_EQ(got.Inputs[k].ScreenSize, want.Inputs[k].ScreenSize);
            ASSERT_EQ(got.Inputs[k].SafeInsets, want.Inputs[k].SafeInsets);
            if (want.Inputs[k].SafeInsets) {
                const auto sides = [](const Platform::Input::Insets& s) { return std::vector<float>{s.Left, s.Top, s.Right, s.Bottom}; };
                EXPECT_EQ(sides(got.Inputs[k].Insets), sides(want.Inputs[k].Insets));
                continue;
            }
            if (want.Inputs[k].ScreenSize) {
                EXPECT_EQ(got.Inputs[k].X, want.Inputs[k].X);
                EXPECT_EQ(got.Inputs[k].Y, want.Inputs[k].Y);
                continue;
            }
            EXPECT_EQ(got.Inputs[k].Kind, want.Inputs[k].Kind);
            EXPECT_EQ(got.Inputs[k].KeyCode, want.Inputs[k].KeyCode);
            // A key press and a release of all pointers have no pointer of their own, so their id
            // and position are not held to anything.
            if (want.Inputs[k].Kind != Kind::KeyDown && want.Inputs[k].Kind != Kind::ReleaseAll) {
                EXPECT_EQ(got.Inputs[k].Id, want.Inputs[k].Id);
                EXPECT_EQ(got.Inputs[k].X, want.Inputs[k].X);
                EXPECT_EQ(got.Inputs[k].Y, want.Inputs[k].Y);
            }
        }
        ASSERT_EQ(got.AppEventCount, want.AppEventCount);
        for (std::size_t k = 0; k < got.AppEventCount; ++k) EXPECT_EQ(got.AppEvents[k], want.AppEvents[k]);
        EXPECT_EQ(got.ClockReads, want.ClockReads);
        EXPECT_EQ(got.HasCheck, want.HasCheck);
        EXPECT_EQ(got.CheckDraws, want.CheckDraws);
        EXPECT_EQ(got.HasCheckState, want.HasCheckState);
        EXPECT_EQ(got.CheckState, want.CheckState);
    }
    // Both lines are needed: Next also returns false on a damaged stream, and the null error is
    // what tells a proper end from a fault.
    EXPECT_FALSE(decoder.Next(got));
    EXPECT_EQ(decoder.Error(), nullptr);
}

Recording Sample() {
    Recording recording;
    recording.ContentHash = 0x1234'5678'9abc'def0ull;
    recording.Seed = 7;
    recording.Offline = true;
    recording.AdFillRate = 0.5;
    recording.ScreenWidth = 540;
    recording.ScreenHeight = 960;
    recording.RunStartFrame = 2;
    recording.Note = "best run";
    recording.StoreText = "{\"Record\":\"x\"}";
    recording.ServicesText = "{}";
    recording.HasRemoteSettings = true;
    recording.RemoteSettingsText = "{\"a\":\"b\"}";
    // Has to agree with the stream below: one like frame, a run of two and one frame with a
    // reading make 1 + 2 + 1 = 4.
    recording.FrameCount = 4;
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one and be empty.
    recording.Frames = std::string("\x00\x80\x00\xc8\x01", 5);  // like, a run of two, one reading
    recording.ClockReadCount = 2;
    recording.ClockReadings = std::string("\x02\x04", 2);
    recording.HasStateHash = true;
    recording.StateHash = 42;
    return recording;
}

// The checksum of a file changed by hand, set right again so the reader looks further.
std::string Resealed(std::string bytes) {
    // Covers everything but the last four bytes, keeps the low 32 bits of the hash and stores them
    // low byte first: 0x11223344 ends up as 44 33 22 11. The input must hold at least four bytes,
    // or the subtraction wraps around.
    const auto sum = static_cast<std::uint32_t>(Recording::Hash(std::string_view(bytes).substr(0, bytes.size() - 4)));
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}

TEST(RecordingFile, AWrittenRecordingReadsBackWhole) {
    const Recording sample = Sample();
    Recording read;
    ASSERT_EQ(Recording::Parse(sample.Serialize(), read), "");
    // Comparing the bytes written again also covers the fields that the lines below do not name.
    EXPECT_EQ(read.Serialize(), sample.Serialize());
    EXPECT_EQ(read.Note, "best run");
    EXPECT_EQ(read.RemoteSettingsText, sample.RemoteSettingsText);
    EXPECT_EQ(read.StateHash, 42u);
    EXPECT_EQ(read.FrameCount, 4u);
}

// A file of version 1 (no state in its checks) reads and writes back as it was; the flag that says the
// checks carry the state is version 2's, unknown to version 1; a version 2 stream's checks are cut short
// without their state.
TEST(RecordingFile, VersionOneFilesStillReadAndTheStateChecksBelongToVersionTwo) {
    Recording old = Sample();
    old.FormatVersion = 1;
    old.Frames = std::string("\x00\x80\x00\xd8\x01\x05", 6);  // like, a run of two, one reading and a check
    const std::string bytes = old.Serialize();
    // The version byte follows the four-byte mark, so it sits at index 4.
    ASSERT_EQ(bytes[4], '\x01');
    Recording read;
    ASSERT_EQ(Recording::Parse(bytes, read), "");
    EXPECT_EQ(read.FormatVersion, 1);
    EXPECT_FALSE(read.HasStateChecks);
    EXPECT_EQ(read.Serialize(), bytes);

    // One recording is taken through three stages: the flag under version 1 is unknown, under
    // version 2 it is known but the check lacks its state, and with the state added it reads.
    Recording flagged = old;
    flagged.HasStateChecks = true;
    EXPECT_NE(Recording::Parse(flagged.Serialize(), read).find("flags this build does not know"), std::string::npos);
    flagged.FormatVersion = 2;
    EXPECT_NE(Recording::Parse(flagged.Serialize(), read).find("a frame's check is cut short"), std::string::npos);
    // Appending is enough because the frame with the check is the last in the stream; the four
    // bytes complete it.
    flagged.Frames += std::string("\x01\x02\x03\x04", 4);
    ASSERT_EQ(Recording::Parse(flagged.Serialize(), read), "");
    EXPECT_TRUE(read.HasStateChecks);
}

// A frame whose one input event is a change of the safe-area insets to these four sides.
std::string InsetsFrame(float left, float top, float right, float bottom) {
    // Three leading bytes and four sides of four bytes each, low byte first, make 19 bytes; 1.0f
    // is written as 00 00 80 3f. Copying the bits lets a NaN or a negative zero reach the reader
    // unchanged.
    std::string bytes("\xc2\x01\x06", 3);
    for (const float side : {left, top, right, bottom}) {
        const auto bits = std::bit_cast<std::uint32_t>(side);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(bits >> (8 * i)));
    }
    return bytes;
}

// A version 2 file (no insets in its stream) still reads and writes back as it was; the insets' event
// belongs to version 3, and its sides are held to what Input keeps.
TEST(RecordingFile, VersionTwoFilesStillReadAndTheInsetsBelongToVersionThree) {
    Recording old = Sample();
    old.FormatVersion = 2;
    const std::string bytes = old.Serialize();
    ASSERT_EQ(bytes[4], '\x02');
    Recording read;
    ASSERT_EQ(Recording::Parse(bytes, read), "");
    EXPECT_EQ(read.FormatVersion, 2);
    EXPECT_EQ(read.Serialize(), bytes);

    struct Case {
        const char* name;
        std::uint8_t version;
        std::string frame;
        const char* says;  // null: it reads
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two cases share the same bytes, so the version alone decides between them.
    // Negative zero compares equal to zero, so a plain test for less than zero would let it
    // through. 8193 is one past the largest side. The cut at 17 of 19 bytes ends the frame halfway
    // through the fourth side.
    const std::vector<Case> cases = {
        {"insets", 3, InsetsFrame(0.0f, 141.75f, 0.0f, 102.0f), nullptr},
        {"insets in version 2", 2, InsetsFrame(0.0f, 141.75f, 0.0f, 102.0f), "an input event of an unknown kind"},
        {"a negative side", 3, InsetsFrame(0.0f, -1.0f, 0.0f, 0.0f), "a safe-area inset is out of range"},
        {"negative zero", 3, InsetsFrame(-0.0f, 0.0f, 0.0f, 0.0f), "a safe-area inset is out of range"},
        {"not a number", 3, InsetsFrame(0.0f, 0.0f, nan, 0.0f), "a safe-area inset is out of range"},
        {"beyond the largest screen", 3, InsetsFrame(0.0f, 0.0f, 0.0f, 8193.0f), "a safe-area inset is out of range"},
        {"cut short", 3, InsetsFrame(1.0f, 2.0f, 3.0f, 4.0f).substr(0, 17), "a frame's input is cut short"},
    };
    for (const Case& c : cases) {
        Recording withInsets = Sample();
        withInsets.FormatVersion = c.version;
        withInsets.Frames += c.frame;
        // Without the raised count the stream would hold a frame more than the file claims, and
        // the error could come from that instead of from the insets.
        withInsets.FrameCount += 1;
        const std::string error = Recording::Parse(withInsets.Serialize(), read);
        if (c.says == nullptr) {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(RecordingFile, ThePlayersIdAndTheBotsMarkTravelOnlyWhenSet) {
    Recording signedIn = Sample();
    signedIn.PlayerId = "4711";
    signedIn.PlayedByBot = true;
    Recording read;
    ASSERT_EQ(Recording::Parse(signedIn.Serialize(), read), "");
    EXPECT_EQ(read.PlayerId, "4711");
    EXPECT_TRUE(read.PlayedByBot);
    EXPECT_EQ(read.Serialize(), signedIn.Serialize());
    // Without them the file is byte for byte what builds before them wrote, and reads as before.
    const std::string plain = Sample().Serialize();
    // Reads into the object that still holds the signed-in recording, so the two checks below also
    // show that Parse clears an id and a mark the new file does not have.
    ASSERT_EQ(Recording::Parse(plain, read), "");
    EXPECT_EQ(read.PlayerId, "");
    EXPECT_FALSE(read.PlayedByBot);
    Recording marked = Sample();
    marked.PlayedByBot = true;
    // The mark changes the bytes without adding any, so a file with it is as long as one without.
    EXPECT_EQ(marked.Serialize().size(), plain.size());
    EXPECT_NE(marked.Serialize(), plain);
}

TEST(RecordingFile, ADamagedFileIsRefusedWithWhatIsWrong) {
    const std::string good = Sample().Serialize();
    // The frame count's varint sits right before the frame stream's length and bytes.
    const std::size_t frames = good.find(std::string("\x05\x00\x80\x00\xc8\x01", 6));
    ASSERT_NE(frames, std::string::npos);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The cases show the order of the checks: a wrong version is reported although the checksum no
    // longer fits, while faults in the content need Resealed to be reached. The huge varints hold
    // seven bits a byte: the five-byte frame count is 2^35 - 1, beyond 32 bits, and the ten-byte
    // text length is 2^64 - 1, where adding a position to it would wrap. The count of 9 stands
    // over a stream of 4 frames. The zero version byte is added as a string of its own, since a
    // literal would end there.
    const std::vector<Case> cases = {
        {"empty", "", "not a replay"},
        {"random bytes", noise, "not a replay"},
        {"random bytes behind the mark", "SKRP\x01" + noise, "checksum"},
        {"truncated", good.substr(0, good.size() / 2), "checksum"},
        {"truncated to the mark", good.substr(0, 5), "cut short"},
        {"another version", "SKRP\x07" + good.substr(5), "version 7 of the replay format; this build reads versions 1 to 3"},
        {"version 0", "SKRP" + std::string(1, '\0') + good.substr(5), "version 0 of the replay format"},
        {"huge frame count", Resealed(good.substr(0, frames - 1) + "\xff\xff\xff\xff\x7f" + good.substr(frames)),
         "more frames than a recording can hold"},
        {"fewer frames than claimed", Resealed(good.substr(0, frames - 1) + "\x09" + good.substr(frames)),
         "does not hold the frames it claims"},
        {"unknown frame code", Resealed(good.substr(0, frames + 1) + "\xa0" + good.substr(frames + 2)), "unknown code"},
        {"huge text length", Resealed(good.substr(0, 30) + "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01" + good.substr(30)),
         "cut short or holds a text too long"},
    };
    // The screen sides the command line's --size allows, and no more.
    for (const std::uint32_t side : {8192u, 8193u, 65536u}) {
        Recording wide = Sample();
        wide.ScreenWidth = side;
        Recording read;
        const std::string error = Recording::Parse(wide.Serialize(), read);
        // One line covers both outcomes: 8192 has to read, 8193 and 65536 have to be refused.
        EXPECT_EQ(error.empty(), side <= 8192u) << side << ": " << error;
        if (!error.empty()) {
            EXPECT_NE(error.find("its screen size is out of range"), std::string::npos) << error;
        }
    }
    for (const Case& c : cases) {
        Recording read;
        const std::string error = Recording::Parse(c.bytes, read);
        // A damaged file that reads without complaint fails here too, as the expected words are
        // not found in an empty error.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
