// The verifier's child: what it inherits from the server, and its limits.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "ServerHarness.h"
#include "server/verify/ChildProcess.h"

namespace {

using Server::ChildProcess;

// Runs small shell scripts through ChildProcess::Run and reads the result to see what the child
// could reach and what ended it. This helper fills in a command with short limits, and each test
// changes just the fields it is about. The tests need a POSIX shell, and the first one also reads
// /proc.
ChildProcess::Command Shell(const std::string& script) {
    ChildProcess::Command command;
    command.Program = "/bin/sh";
    command.Arguments = {"-c", script};
    command.Environment = {"PATH=/usr/bin:/bin", "ONLY=this"};
    command.CpuSeconds = 2;
    command.WallSeconds = 5;
    return command;
}

TEST(ChildProcess, InheritsNoDescriptorAndNoEnvironmentOfTheServer) {
    ServerTesting::ScratchDir scratch;
    // A descriptor the server left open without close-on-exec.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    setenv("SKARN_SECRET_FOR_TEST", "leak", 1);
    ChildProcess::Command command = Shell("ls /proc/self/fd; env; pwd");
    command.WorkingDirectory = scratch.Path().string();
    const auto result = ChildProcess::Run(command);
    close(leaked);
    ASSERT_TRUE(result.Started) << result.StartError;
    EXPECT_EQ(result.ExitCode, 0) << result.Errors;
    // 0, 1, 2, and the one ls opens to list them.
    std::istringstream lines(result.Output);
    std::string line;
    // ls prints one number per line when its output is no terminal, so the numbers end at the
    // first line of env.
    std::vector<int> fds;
    while (std::getline(lines, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) fds.push_back(std::stoi(line));
    EXPECT_LE(fds.size(), 4u) << result.Output;
    // The leaked number may show up legitimately: if it was 3, it is free again in the child and
    // ls gets it for its own listing. Had it been inherited, ls would have opened a fifth
    // descriptor and the size check above would fail.
    EXPECT_EQ(std::count(fds.begin(), fds.end(), leaked), fds.size() == 4u && fds[3] == leaked ? 1 : 0) << result.Output;
    EXPECT_NE(result.Output.find("ONLY=this"), std::string::npos);
    EXPECT_EQ(result.Output.find("SKARN_SECRET_FOR_TEST"), std::string::npos);
    EXPECT_NE(result.Output.find(scratch.Path().string()), std::string::npos);
}

TEST(ChildProcess, IsStoppedAtItsCpuAndWallClockLimits) {
    // The wall-clock limit is far off, so that a loaded machine still reaches the CPU limit first.
    ChildProcess::Command loop = Shell("while :; do :; done");
    loop.WallSeconds = 120;
    const auto spin = ChildProcess::Run(loop);
    // Death by a signal is not an exit, so the signal tells which limit struck.
    EXPECT_FALSE(spin.Exited);
    EXPECT_EQ(spin.Signal, SIGXCPU);
    EXPECT_FALSE(spin.WallLimitHit);

    // A sleeping process uses almost no CPU time, so the wall clock is the limit it meets. With
    // exec, sleep takes the shell's place and is itself the process being timed.
    ChildProcess::Command sleeper = Shell("exec sleep 30");
    sleeper.WallSeconds = 1;
    const auto slept = ChildProcess::Run(sleeper);
    EXPECT_TRUE(slept.WallLimitHit);
    // Far below the 30 seconds of the sleep, yet with room for a slow machine beyond the limit of
    // 1.
    EXPECT_LT(slept.WallSeconds, 10.0);

    ChildProcess::Command missing = Shell("");
    missing.Program = "/nonexistent/skarn";
    const auto notRun = ChildProcess::Run(missing);
    EXPECT_FALSE(notRun.Started);
    EXPECT_NE(notRun.StartError.find("No such file"), std::string::npos) << notRun.StartError;
}

} // namespace
