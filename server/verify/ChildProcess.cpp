/*
 * Runs one program to its end and reports how it went. The parent prepares arguments and pipes,
 * forks, and the child confines itself before exec. The parent then learns over a status pipe
 * whether exec worked, collects stdout and stderr until both close or the deadline passes, and
 * reaps the child. One deadline, counted from just before the fork, covers reading and waiting
 * alike.
 */
#include "server/verify/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Server {

namespace {

// The exit code a child uses to say that exec failed, with errno written to the status pipe.
constexpr int ExecFailed = 127;

// One close_range call does it where the kernel has it; otherwise the descriptors are closed one
// by one up to the process's limit, or below 1024 when that limit is unknown.
void CloseFrom(int lowest) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(lowest), ~0u, 0u) == 0) return;
#endif
    const long max = sysconf(_SC_OPEN_MAX);
    for (long fd = lowest; fd < (max > 0 ? max : 1024); ++fd) close(static_cast<int>(fd));
}

void SetLimit(int resource, rlim_t soft, rlim_t hard) {
    rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

// Does one read, so it should follow a poll that reported fd. Bytes past cap are read and dropped,
// because a child facing a full pipe would block: with cap 10000 and 8192 bytes held, a read of
// 8192 keeps 1808. End of file or a real error closes fd and sets it to -1, which is how Run's
// loop learns the stream is over.
void Drain(int& fd, std::string& into, std::size_t cap) {
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        const std::size_t room = cap > into.size() ? cap - into.size() : 0;
        into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fd);
        fd = -1;
    }
}

} // namespace

ChildProcess::Result ChildProcess::Run(const Command& command) {
    Result result;
    // Everything the child needs is made before fork: between fork and exec only async-signal-safe calls.
    std::vector<std::string> argvText;
    argvText.push_back(command.Program);
    argvText.insert(argvText.end(), command.Arguments.begin(), command.Arguments.end());
    std::vector<char*> argv, envp;
    // The pointers refer into argvText, which must not grow or change from here until exec.
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = command.Environment;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    int out[2] = {-1, -1}, err[2] = {-1, -1}, status[2] = {-1, -1};
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    auto closeAll = [&] {
        for (int fd : {out[0], out[1], err[0], err[1], status[0], status[1], devNull}) {
            if (fd >= 0) close(fd);
        }
    };
    if (devNull < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) {
        result.StartError = std::string("cannot make the child's pipes: ") + std::strerror(errno);
        closeAll();
        return result;
    }
    // Taken before the fork so the child can notice a parent that died before prctl took effect;
    // no death signal would come for that one.
    const pid_t parent = getpid();
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        result.StartError = std::string("cannot fork: ") + std::strerror(errno);
        closeAll();
        return result;
    }
    if (pid == 0) {
        // A group of its own lets kill(-pid) reach the child's descendants without touching the
        // server.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(ExecFailed);
        // Signals the server blocks or ignores are the child's own again.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGXCPU}) signal(sig, SIG_DFL);
        // Copies made by dup2 lack the close-on-exec flag, so 0, 1 and 2 survive exec. They are
        // made before the status pipe moves to 3, since 3 may itself be devNull or a pipe end
        // still to be copied.
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The status pipe stays open (at 3, close-on-exec) to report a failed exec; nothing else does.
        if (status[1] != 3) {
            dup2(status[1], 3);
        }
        // dup2 dropped the flag. Without it the running program would hold the pipe open and the
        // parent's read of the status would block until the program ended.
        fcntl(3, F_SETFD, FD_CLOEXEC);
        CloseFrom(4);
        if (!command.WorkingDirectory.empty() && chdir(command.WorkingDirectory.c_str()) != 0) {
            const int error = errno;
            (void)!write(3, &error, sizeof error);
            _exit(ExecFailed);
        }
        const auto cpu = static_cast<rlim_t>(command.CpuSeconds);
        // The soft limit raises SIGXCPU and the hard one, a second later, SIGKILL: with 20, at 20
        // s and 21 s of CPU time.
        SetLimit(RLIMIT_CPU, cpu, cpu + 1);
        if (command.LimitAddressSpace) {
            SetLimit(RLIMIT_AS, static_cast<rlim_t>(command.MemoryBytes), static_cast<rlim_t>(command.MemoryBytes));
        }
        SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(command.FileBytes), static_cast<rlim_t>(command.FileBytes));
        SetLimit(RLIMIT_CORE, 0, 0);
        SetLimit(RLIMIT_NOFILE, 256, 256);
        execve(command.Program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!write(3, &error, sizeof error);
        _exit(ExecFailed);
    }
    // The parent must give up its write ends, or its reads would never see end of file.
    close(out[1]);
    close(err[1]);
    close(status[1]);
    close(devNull);
    out[1] = err[1] = status[1] = -1;

    // The status pipe closes on a successful exec; it carries errno when exec failed.
    int execError = 0;
    ssize_t got = 0;
    // Blocks until the exec succeeds (0 bytes) or the child reports an errno (a whole int).
    do {
        got = read(status[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    status[0] = -1;

    const auto deadline = started + std::chrono::seconds(command.WallSeconds);
    int outFd = out[0], errFd = err[0];
    while (outFd >= 0 || errFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.WallLimitHit = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        const int ready = poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count && ready > 0; ++i) {
            if (fds[i].revents == 0) continue;
            // Once stdout has closed, stderr sits at index 0, so the descriptor and not the index
            // tells the streams apart.
            if (fds[i].fd == outFd) Drain(outFd, result.Output, command.OutputCap);
            else Drain(errFd, result.Errors, command.OutputCap);
        }
    }
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);

    // A child may close its output and go on: it is waited for up to the same deadline.
    int waitStatus = 0;
    rusage usage{};
    // Polls every 2 ms instead of blocking, so the deadline can still be enforced. WallLimitHit
    // keeps the kill from being repeated.
    for (;;) {
        const pid_t done = wait4(pid, &waitStatus, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (done == 0 && std::chrono::steady_clock::now() >= deadline && !result.WallLimitHit) {
            result.WallLimitHit = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
        if (done == 0) usleep(2000);
    }
    // Whatever the child started in its group goes with it.
    kill(-pid, SIGKILL);
    result.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Tested only now, so that a child whose exec failed has been reaped as well.
    if (got == static_cast<ssize_t>(sizeof execError)) {
        result.StartError = "cannot run " + command.Program + ": " + std::strerror(execError);
        return result;
    }
    result.Started = true;
    if (WIFEXITED(waitStatus)) {
        result.Exited = true;
        result.ExitCode = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        result.Signal = WTERMSIG(waitStatus);
    }
    return result;
}

} // namespace Server
