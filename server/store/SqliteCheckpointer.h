#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace Server {

// Copies the store's write-ahead log back into its file on a thread of its own, so that no request waits
// for a checkpoint (and its fsyncs). AfterCommit is called after commits with the log's length; past
// PagesBeforeCheckpoint the thread runs a passive checkpoint, which waits for no reader or writer.
// Under steady writes a passive checkpoint never catches up with the log's end, so the log would never
// start again from its beginning and would grow without end (and each page read looks through all of
// it): past RestartAfterPages the thread holds this process's writers (writers, the store's own mutex)
// for the few frames left and waits for the readers, so that the next commit starts the log afresh.
// Should the thread fall behind (a busy machine), the commit that finds the log past HoldWritersAfterPages
// checkpoints it itself, so the log's length has a bound whatever the thread's pace.
class SqliteCheckpointer {
public:
    static constexpr int PagesBeforeCheckpoint = 1000;
    static constexpr int RestartAfterPages = 4 * PagesBeforeCheckpoint;
    static constexpr int HoldWritersAfterPages = 16 * PagesBeforeCheckpoint;

    SqliteCheckpointer(std::string path, std::mutex& writers);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // After a commit on db by a writer that holds writers: walPages is the log's length.
    void AfterCommit(sqlite3* db, int walPages);

private:
    void Run();
    void Checkpoint(sqlite3* db);

    const std::string _path;
    std::mutex& _writers;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _due = false;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Server
