// The browser build starts no threads (they would need cross-origin isolation): the services' work runs
// on the main loop (JobThread.cpp), so there is never a thread to stop.
#include "platform/core/WorkerThreads.h"

namespace Platform {

void WorkerThreads::StopAll() {}

std::size_t WorkerThreads::Count() { return 0; }

} // namespace Platform
