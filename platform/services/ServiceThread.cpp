/*
 * Turns delays into moments of the real-time clock for the schedule.
 */
#include "platform/services/ServiceThread.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace Platform {

ServiceThread::ServiceThread(std::string name) : _thread(name), _schedule(std::move(name), &_thread) {}

void ServiceThread::Schedule(double delaySeconds, std::function<void()> job) {
    // A job due at 2.0 that schedules 0.5 ahead gets 2.5, however late its frame came.
    const double from = _schedule.InJob() ? _schedule.RunningMoment() : Time::RealtimeSinceStartup();
    _schedule.ScheduleAt(from + std::max(0.0, delaySeconds), std::move(job));
}

} // namespace Platform
