#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Server {

// The JSON bodies the API reads, parsed and checked in one place (and fed mutated bytes by the fuzz
// target): the only input the server parses itself besides recordings.
class RequestBodies {
public:
    static constexpr std::size_t MaxJsonBytes = 16 * 1024;

    struct NameBody {
        std::optional<std::string> Name;  // absent when the body has no "name"
        std::string Error;                // empty when the body is acceptable
    };

    // {"name": "..."} or {} (or an empty body when nameRequired is false). A name present is checked by
    // NameCheck; other keys are ignored.
    static NameBody ParseName(std::string_view body, bool nameRequired);

    struct CodeBody {
        std::string Code;   // the transfer code in its canonical form (TransferCodes::Canonical)
        std::string Error;  // empty when the body is acceptable
    };
    // {"code": "..."}: a transfer code as a person typed it (case, spaces and dashes do not matter).
    static CodeBody ParseCode(std::string_view body);
};

} // namespace Server
