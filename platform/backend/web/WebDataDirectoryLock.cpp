#include "platform/storage/DataDirectoryLock.h"

namespace Platform {

// The page's record is shared by its tabs, not by processes: the page holds its lock (a Web Lock) before
// the game starts, so there is nothing to take here and this session is the one writer.
DataDirectoryLock::~DataDirectoryLock() { Release(); }

DataDirectoryLock::Outcome DataDirectoryLock::Acquire(const std::string&) {
    _problem.clear();
    _descriptor = 0;
    return Outcome::Held;
}

void DataDirectoryLock::Release() { _descriptor = -1; }

} // namespace Platform
