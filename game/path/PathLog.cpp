/*
 * Records the path's dressings as JSON lines in one file shared by the whole process. Open has to
 * succeed before anything is recorded; while no file is held, the two Write functions do nothing.
 * A dressing line is put together in a stack buffer, with one running position handed through the
 * append helpers, and goes to the file in a single write.
 */
#include "game/path/PathLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/path/Obstacle.h"
#include "game/path/PathElement.h"
#include "platform/core/Log.h"

namespace Velk::Games::Skarn {
namespace {
// Owns the open file; closing at static destruction flushes the last lines of a normal exit.
struct LogFile {
    std::FILE* file = nullptr;
    ~LogFile() {
        if (file != nullptr) std::fclose(file);
    }
};
LogFile s_log;

// Appends printf-formatted text to buffer at *used, never beyond size (a line is cut rather than overrun).
template <class... Args>
void Append(char* buffer, std::size_t size, std::size_t* used, const char* format, Args... args) {
    if (*used >= size) return;
    const int n = std::snprintf(buffer + *used, size - *used, format, args...);
    // snprintf returns the length the whole text needed, even when it was cut, hence the clamp.
    // With size 1024, *used 1020 and a 10-character text, n is 10 and *used becomes 1024, so later
    // calls return at once.
    if (n > 0) *used = std::min(size, *used + static_cast<std::size_t>(n));
}
// Passed through "%s", so a percent sign in the text is copied instead of read as a conversion.
void AppendText(char* buffer, std::size_t size, std::size_t* used, const char* text) {
    Append(buffer, size, used, "%s", text);
}
} // namespace

bool PathLog::Open(const std::string& fileName) {
    // Closing first means that a failed open leaves the trace off, even if an earlier file was
    // being written.
    Close();
    s_log.file = std::fopen(fileName.c_str(), "w");
    if (s_log.file == nullptr) {
        Platform::Log::Error("path log: cannot write " + fileName + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

void PathLog::Close() {
    if (s_log.file == nullptr) return;
    std::fclose(s_log.file);
    // Cleared so that neither a second Close nor the destructor closes the same file again.
    s_log.file = nullptr;
}

bool PathLog::IsOpen() { return s_log.file != nullptr; }

void PathLog::WriteReset() {
    if (s_log.file != nullptr) std::fputs("{\"reset\":true}\n", s_log.file);
}

void PathLog::WriteDressing(int progress, int piece, int ambient, int freeLane, const std::vector<PathElement*>& tiles) {
    if (s_log.file == nullptr) return;
    // Formatted on the stack: the trace adds no allocation to the frame.
    char line[1024];
    std::size_t used = 0;
    Append(line, sizeof line, &used, "{\"progress\":%d,\"piece\":%d,\"ambient\":%d,\"freeLane\":%d,\"lanes\":[",
           progress, piece, ambient, freeLane);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const PathElement* tile = tiles[i];
        // The comma goes before every tile but the first, so the array needs no trimming at its
        // end.
        AppendText(line, sizeof line, &used, i == 0 ? "{\"obstacle\":" : ",{\"obstacle\":");
        if (tile->HasObstacle()) {
            Append(line, sizeof line, &used, "%d", tile->GetObstacle()->PoolIndex);
        } else {
            AppendText(line, sizeof line, &used, "null");
        }
        AppendText(line, sizeof line, &used, tile->HasStar() ? ",\"star\":true,\"sideProp\":" : ",\"star\":false,\"sideProp\":");
        if (tile->HasSideProp()) {
            Append(line, sizeof line, &used, "%d", tile->SidePropKind());
        } else {
            AppendText(line, sizeof line, &used, "null");
        }
        AppendText(line, sizeof line, &used, "}");
    }
    AppendText(line, sizeof line, &used, "]}\n");
    std::fwrite(line, 1, used, s_log.file);
}

} // namespace Velk::Games::Skarn
