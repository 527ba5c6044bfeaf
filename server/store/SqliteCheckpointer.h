#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace Server {

// Copies the store's write-ahead log back into its file on a thread of its own, so that no request waits
// for a checkpoint (and its fsyncs). Nudge is called after commits with the log's length; past
// PagesBeforeCheckpoint the thread runs a passive checkpoint, which waits for no reader or writer.
class SqliteCheckpointer {
public:
    static constexpr int PagesBeforeCheckpoint = 1000;
    static constexpr int RestartAfterPages = 4 * PagesBeforeCheckpoint;

    explicit SqliteCheckpointer(std::string path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    void Nudge(int walPages);

private:
    void Run();
    void Checkpoint(sqlite3* db);

    const std::string _path;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _due = false;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Server
