/*
 * Builds a clip by taking over its name and samples and giving it the next id from a process-wide
 * atomic counter.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <utility>

namespace Platform {
namespace {
std::atomic<std::uint64_t> s_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : _name(std::move(name)), _samples(std::move(samples)), _id(s_nextClipId.fetch_add(1)) {}

} // namespace Platform
