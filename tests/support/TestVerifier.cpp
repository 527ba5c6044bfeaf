// A verifier for the server's tests: it stands where the skarn program does and, for a recording whose
// note says so, misbehaves as a hostile recording could make a replay misbehave ("test: loop" spins,
// "test: allocate" takes memory until it cannot, "test: crash" aborts) or takes its time ("test: slow"
// waits 3 s, then replays). Every other recording goes to the real skarn program, with the same arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/replay/Recording.h"

int main(int argc, char** argv) {
    std::string file;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--replay") == 0) file = argv[i + 1];
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Platform::Recording recording;
    if (!file.empty() && Platform::Recording::Parse(bytes.str(), recording).empty()) {
        if (recording.Note == "test: loop") {
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        if (recording.Note == "test: allocate") {
            std::vector<char*> blocks;
            for (;;) {
                char* block = static_cast<char*>(std::malloc(16 << 20));
                if (block == nullptr) {
                    std::fprintf(stderr, "skarn: out of memory\n");
                    std::abort();
                }
                std::memset(block, 1, 16 << 20);
                blocks.push_back(block);
            }
        }
        if (recording.Note == "test: crash") std::abort();
        if (recording.Note == "test: slow") sleep(3);
    }
    argv[0] = const_cast<char*>(SKARN_BINARY);
    execv(SKARN_BINARY, argv);
    std::perror("execv");
    return 127;
}
