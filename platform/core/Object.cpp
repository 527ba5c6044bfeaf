/*
 * Takes each object's id from an atomic counter that starts at 1, and shares a flag that can
 * outlive the object.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace Platform {
namespace {
std::atomic<std::uint64_t> s_nextInstanceId{1};
}

Object::Object()
    : _instanceId(s_nextInstanceId.fetch_add(1)), _alive(std::make_shared<bool>(true)), _aliveView(_alive) {}

Object::~Object() { *_alive = false; }

} // namespace Platform
