/*
 * Checks JSON text in two passes without building a document. A plain bracket scan first bounds
 * the nesting, so the real parser only sees text of limited depth; then a handler that accepts
 * everything runs through the parser and records its first error. Find turns either result into a
 * byte offset with a short excerpt, and LineAndColumn turns such an offset into a place a reader
 * can look up.
 */
#include "platform/serialization/JsonTextCheck.h"

#include <nlohmann/json.hpp>

namespace Platform {
namespace {

constexpr std::size_t ShownLength = 24;

// The limit includes the dots: 30 bytes become the first 21 and "...".
std::string Cut(std::string_view text) {
    if (text.size() <= ShownLength) return std::string(text);
    return std::string(text.substr(0, ShownLength - 3)) + "...";
}

// Accepts every value and notes the parser's first error; builds nothing.
class SyntaxOnly final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Returning true tells the parser to continue, so only parse_error ends the run early.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t charactersRead, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        failed = true;
        position = charactersRead;
        lastToken = token;
        // 406 is the library's error id for a number too large for a double; Find words that case
        // differently.
        numberOverflow = error.id == 406;
        return false;
    }

    bool failed = false;
    bool numberOverflow = false;
    std::size_t position = 0;
    std::string lastToken;
};

} // namespace

std::string JsonTextCheck::LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

int JsonTextCheck::Depth(std::string_view text, int maxDepth, std::size_t* tooDeepAt) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Both bracket kinds share one counter and are not matched, because syntax is the
            // parser's job.
            ++depth;
            if (depth > deepest) {
                deepest = depth;
                // Reached at most once, since deepest passes each level a single time. With
                // maxDepth 2, "[[[1]]]" stores offset 2 and returns 3.
                if (depth == maxDepth + 1 && tooDeepAt != nullptr) *tooDeepAt = i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket is ignored; a negative depth would hide later nesting.
            --depth;
        }
    }
    return deepest;
}

std::optional<JsonTextCheck::Fault> JsonTextCheck::Find(std::string_view text, int maxDepth) {
    std::size_t tooDeepAt = 0;
    // Must come before the parse. Depth has stored a valid index whenever it returns more than a
    // maxDepth of 0 or above.
    if (Depth(text, maxDepth, &tooDeepAt) > maxDepth) {
        return Fault{tooDeepAt, std::string(1, text[tooDeepAt]),
                     "nested deeper than " + std::to_string(maxDepth) + " levels"};
    }
    SyntaxOnly checker;
    try {
        // The return value is not needed, as the checker keeps the failure. By default the parser
        // also rejects anything but whitespace after the value.
        nlohmann::json::sax_parse(text.begin(), text.end(), &checker);
    } catch (const std::exception&) {
        // sax_parse reports through parse_error; an allocation failure is all that could land here.
        return Fault{0, {}, "could not be read (out of memory)"};
    }
    if (!checker.failed) return std::nullopt;
    if (checker.numberOverflow) {
        // The count ends just after the number, so its length is taken off to find its start: in
        // "[1e999]" it is 6 - 5 = 1.
        const std::size_t end = std::min(checker.position, text.size());
        const std::size_t start = end >= checker.lastToken.size() ? end - checker.lastToken.size() : 0;
        return Fault{start, Cut(checker.lastToken), "number out of range"};
    }
    // The parser's position counts the characters read, up to and including the one that failed.
    const std::size_t at = std::min(checker.position > 0 ? checker.position - 1 : 0, text.size());
    if (at >= text.size()) return Fault{text.size(), {}, "not valid JSON"};
    return Fault{at, Cut(text.substr(at, 1)), "not valid JSON"};
}

} // namespace Platform
