#pragma once
#include <string>

#include "platform/storage/FileSystem.h"

namespace Platform {

// Whole-file writes (through AtomicFile: a crash never leaves half a file) and removals that the caller
// does not wait for. On the desktop a worker thread of their own does them, one at a time, in the order
// they were asked, so the frame that asks never waits for the disk's flushes; the page, which has no
// threads and whose storage has nothing to flush, does each at once. A failure is logged (from that
// thread). A read sees the last operation done, not necessarily the last one asked: Flush first where
// that matters (a session's start reading what the last one wrote). The thread stops with the other
// worker threads (WorkerThreads::StopAll), after doing everything asked; a later call starts it again.
class FileWriteQueue {
public:
    // Replaces path (in directory) with content. files must outlive the write (the process's do).
    static void Write(FileSystem& files, std::string directory, std::string path, std::string content);
    // Removes path; a file that is not there is no failure.
    static void Remove(FileSystem& files, std::string path);
    // Returns once everything asked before the call is done. Main thread, never during play.
    static void Flush();
    // Tests: while held, nothing asked is done (the desktop's thread waits); release before a Flush or a
    // stop of the worker threads. The page does everything at once, held or not.
    static void Hold(bool held);
};

} // namespace Platform
