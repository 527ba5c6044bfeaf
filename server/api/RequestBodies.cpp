/*
 * Turns a request body into either a checked value or an error sentence. Both parsers test the
 * size first, so an oversized body is never parsed, then the JSON's shape, then the field, and
 * return at the first failure. Error has to be read before the value, which stays unset in a
 * refused body.
 */
#include "server/api/RequestBodies.h"

#include <nlohmann/json.hpp>

#include "server/auth/NameCheck.h"
#include "server/auth/TransferCodes.h"

namespace Server {

RequestBodies::NameBody RequestBodies::ParseName(std::string_view body, bool nameRequired) {
    NameBody result;
    if (body.size() > MaxJsonBytes) {
        result.Error = "the body is larger than " + std::to_string(MaxJsonBytes) + " bytes";
        return result;
    }
    const bool blank = body.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (blank) {
        // When the name is optional, a blank body yields neither Name nor Error, and that counts
        // as acceptable.
        if (nameRequired) result.Error = "the body must be a JSON object with a \"name\"";
        return result;
    }
    // The false turns parse exceptions off: malformed text gives a discarded value instead of a
    // throw.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        result.Error = "the body is not valid JSON";
        return result;
    }
    if (!json.is_object()) {
        result.Error = "the body must be a JSON object";
        return result;
    }
    const auto name = json.find("name");
    // A null name counts as absent, so {"name": null} passes when the name is optional, while
    // {"name": 5} is refused below.
    if (name == json.end() || name->is_null()) {
        if (nameRequired) result.Error = "the body has no \"name\"";
        return result;
    }
    if (!name->is_string()) {
        result.Error = "\"name\" must be a string";
        return result;
    }
    std::string text = name->get<std::string>();
    if (std::string problem = NameCheck::Problem(text); !problem.empty()) {
        result.Error = problem;
        return result;
    }
    result.Name = std::move(text);
    return result;
}

RequestBodies::CodeBody RequestBodies::ParseCode(std::string_view body) {
    CodeBody result;
    if (body.size() > MaxJsonBytes) {
        result.Error = "the body is larger than " + std::to_string(MaxJsonBytes) + " bytes";
        return result;
    }
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    // A discarded parse result is not an object either, so this test also catches malformed JSON
    // and an empty body.
    if (!json.is_object()) {
        result.Error = "the body must be a JSON object with a \"code\"";
        return result;
    }
    const auto code = json.find("code");
    if (code == json.end() || !code->is_string()) {
        result.Error = "the body must have a \"code\" string";
        return result;
    }
    const auto canonical = TransferCodes::Canonical(code->get<std::string>());
    if (!canonical) {
        result.Error = "a code is " + std::to_string(TransferCodes::Length) + " letters and digits, as the other device shows it";
        return result;
    }
    result.Code = *canonical;
    return result;
}

} // namespace Server
