/*
 * Checks the command-line parser from both sides: one long valid line whose values must all arrive
 * in the options, and a table of bad lines that must each give an exact error text. The parser
 * takes a list of arguments and returns options and error together, with an empty error meaning
 * success, so no process has to be started.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {
using Skarn::App::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    // The value -86400 begins with a dash, so an option's value must be taken as it stands and not
    // mistaken for another option.
    const auto r = ParseCommandLine({"--headless", "--autoplay", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/x",
                                     "--summary", "--screenshot", "a.png", "--screenshot-frame", "5",
                                     "--bot-miss-rate", "0.25", "--path-log", "p.jsonl", "--remote-settings", "r.json",
                                     "--offline", "--ad-fill-rate", "0.5", "--mute", "--export-sounds", "snd", "--clock-offset", "-86400",
                                     "--content-dir", "/opt/c", "--fixed", "--record", "run.skr", "--player-id", "p-42",
                                     "--scratch-record"});
    // Fatal, because the options mean little after an error and the seed is dereferenced below.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless && r.options.autoplay && r.options.summary && r.options.fixed);
    EXPECT_EQ(r.options.frames, 600);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.screenshotFile, "a.png");
    EXPECT_EQ(r.options.screenshotFrame, 5);
    EXPECT_DOUBLE_EQ(r.options.botMissRate, 0.25);
    EXPECT_EQ(r.options.pathLogFile, "p.jsonl");
    EXPECT_EQ(r.options.remoteSettingsFile, "r.json");
    EXPECT_TRUE(r.options.offline);
    EXPECT_DOUBLE_EQ(r.options.adFillRate, 0.5);
    EXPECT_TRUE(r.options.mute);
    EXPECT_EQ(r.options.clockOffsetSeconds, -86400);
    EXPECT_EQ(r.options.exportSoundsDir, "snd");
    EXPECT_EQ(r.options.contentDir, "/opt/c");
    EXPECT_EQ(r.options.recordFile, "run.skr");
    EXPECT_TRUE(r.options.scratchRecord);
    EXPECT_EQ(r.options.playerId, "p-42");
    // Parsed on its own because --replay is refused together with --autoplay, --record, --seed and
    // --player-id, some of which are in the line above.
    EXPECT_EQ(ParseCommandLine({"--replay", "best", "--headless"}).options.replayFile, "best");
}

TEST(CommandLine, BadInputGivesOneClearMessage) {
    // A value left out and an empty value give different messages, as the two --export-sounds rows
    // show. "12x" must fail although it starts with a number, and "nan" because it is in no range,
    // even though comparing it with either bound yields false. 9999999999 seconds is about 317
    // years, past the limit of 100. The --seed and --player-id conflicts put the other option
    // before --replay, so the check cannot rely on --replay being read first.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--fly"}, "unknown option \"--fly\" (see --help)"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not \"0\""},
        {{"--frames", "12x"}, "--frames needs a whole number of at least 1, not \"12x\""},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--bot-miss-rate", "1.5"}, "--bot-miss-rate needs a number from 0 to 1, not \"1.5\""},
        {{"--bot-miss-rate", "nan"}, "--bot-miss-rate needs a number from 0 to 1, not \"nan\""},
        {{"--remote-settings", ""}, "--remote-settings needs a file name"},
        {{"--ad-fill-rate", "-0.1"}, "--ad-fill-rate needs a number from 0 to 1, not \"-0.1\""},
        {{"--export-sounds"}, "option --export-sounds needs a value"},
        {{"--export-sounds", ""}, "--export-sounds needs a directory"},
        {{"--clock-offset", "1.5"}, "--clock-offset needs a whole number of seconds within 100 years, not \"1.5\""},
        {{"--clock-offset", "9999999999"}, "--clock-offset needs a whole number of seconds within 100 years, not \"9999999999\""},
        {{"--content-dir", ""}, "--content-dir needs a directory"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--replay"}, "option --replay needs a value"},
        {{"--replay", "a.skr", "--autoplay"}, "--replay plays a recording; it cannot be combined with --autoplay"},
        {{"--replay", "a.skr", "--record", "b.skr"}, "--replay cannot be combined with --record"},
        {{"--seed", "3", "--replay", "a.skr"}, "--replay takes the seed from the recording; leave out --seed"},
        {{"--player-id", "a b"}, "--player-id needs 1 to 64 letters, digits, - or _, not \"a b\""},
        {{"--player-id", ""}, "--player-id needs 1 to 64 letters, digits, - or _, not \"\""},
        {{"--player-id", "7", "--replay", "a.skr"}, "--replay takes the player from the recording; leave out --player-id"},
    };
    // EXPECT lets the remaining rows run after a failure; the expected text shows which row it
    // was.
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
}

} // namespace
