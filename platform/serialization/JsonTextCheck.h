#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Checks outside JSON text before a document is built from it, so that a damaged or hostile file ends in
// one message instead of an exception or a stack overflow: the text must be one JSON value, nested at most
// maxDepth arrays or objects deep, whose numbers all fit a double. Never throws.
class JsonTextCheck {
public:
    static constexpr int DefaultMaxDepth = 64;

    struct Fault {
        std::size_t offset = 0;  // byte of the text where the fault is (text.size() at the end of the text)
        std::string near;        // the text there, cut short (empty at the end of the text)
        std::string problem;     // "not valid JSON", "nested deeper than 64 levels", "number out of range"
    };

    // Nothing when the text passes, else the first fault.
    static std::optional<Fault> Find(std::string_view text, int maxDepth = DefaultMaxDepth);

    // "line L, column C" of the byte at offset in text (both counted from 1), for a message.
    static std::string LineAndColumn(std::string_view text, std::size_t offset);

    // The deepest nesting of arrays and objects in text (0 for a scalar); when it passes maxDepth, the
    // byte of the first bracket too deep is stored in tooDeepAt. Strings are skipped, so brackets inside
    // them do not count. Text that is not JSON gets a number too, for what it is worth.
    static int Depth(std::string_view text, int maxDepth, std::size_t* tooDeepAt = nullptr);
};

} // namespace Platform
