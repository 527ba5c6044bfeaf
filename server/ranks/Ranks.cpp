/*
 * Works out which part of a ranking to show around a position.
 */
#include "server/ranks/Ranks.h"

#include <algorithm>

namespace Server {

AroundWindow WindowAround(std::int64_t position, std::int64_t size, std::int64_t limit) {
    if (size <= 0 || limit <= 0) {
        return {};
    }
    std::int64_t count = std::min(limit, size);
    // An even count puts the extra entry after the position.
    std::int64_t first = position - (count - 1) / 2;
    // Near an end the window shifts and stays full: position 9 of 10 with limit 5 gives first 7,
    // moved to 5.
    first = std::clamp<std::int64_t>(first, 0, size - count);
    return {first, count};
}

} // namespace Server
