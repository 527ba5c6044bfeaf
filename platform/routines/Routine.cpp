#include "platform/routines/Routine.h"

#include <array>
#include <exception>
#include <string>
#include <new>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Platform {
namespace {
// Coroutine frames are recycled by size class (multiples of 64 bytes up to 4 KiB); larger frames go
// straight to the heap. A free block stores the link to the next free block of its class. The first
// frame of a class brings spares with it, so a game whose routines of one size are at most that many at
// once allocates only when each size is first used (at start-up), not when a rare moment later puts one
// more of them alive at the same time.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;
constexpr int kFramesPerClassAtFirstUse = 8;
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses> s_freeLists{};
std::array<bool, kClasses> s_classUsed{};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
} // namespace

void Routine::promise_type::unhandled_exception() { Log::CurrentException("A routine"); }

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass < kClasses && s_freeLists[sizeClass] != nullptr) {
        FreeBlock* block = s_freeLists[sizeClass];
        s_freeLists[sizeClass] = block->next;
        return block;
    }
    if (sizeClass >= kClasses) return ::operator new(size);
    if (!s_classUsed[sizeClass]) {
        s_classUsed[sizeClass] = true;
        for (int i = 1; i < kFramesPerClassAtFirstUse; ++i) {
            auto* spare = static_cast<FreeBlock*>(::operator new(sizeClass * kGranule));
            spare->next = s_freeLists[sizeClass];
            s_freeLists[sizeClass] = spare;
        }
    }
    return ::operator new(sizeClass * kGranule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass < kClasses) {
        auto* block = static_cast<FreeBlock*>(frame);
        block->next = s_freeLists[sizeClass];
        s_freeLists[sizeClass] = block;
        return;
    }
    ::operator delete(frame);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().wait = {RoutineWait::Kind::NextFrame, 0.0, Time::FrameCount()};
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().wait = {RoutineWait::Kind::GameSeconds, Time::GameTime() + seconds, Time::FrameCount()};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle handle) const noexcept {
    handle.promise().wait = {RoutineWait::Kind::RealSeconds, Time::RealtimeSinceStartup() + seconds,
                             Time::FrameCount()};
}

} // namespace Platform
