#pragma once
#include <cstdint>
#include <memory>

namespace Platform {

// Base of everything the engine owns and hands out by pointer. Each object has a process-unique id and a
// liveness token that weak references (Ref<T>) watch; the token turns false when the object is freed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceId() const { return _instanceId; }
    const std::shared_ptr<const bool>& AliveToken() const { return _aliveView; }

private:
    std::uint64_t _instanceId;
    std::shared_ptr<bool> _alive;
    std::shared_ptr<const bool> _aliveView;
};

} // namespace Platform
