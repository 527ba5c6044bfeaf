// libFuzzer target: bytes as the JSON body of a request to the game-services server (a new player's or a
// rename's, an account code's claim), and as an Authorization header. What must hold: nothing crashes or
// reads out of bounds; a body is either refused with a reason or gives a name that passes the name check
// and writes back as JSON text, or a code in its canonical form; an accepted token is the form the server
// issues.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/api/RequestBodies.h"
#include "server/auth/NameCheck.h"
#include "server/auth/Tokens.h"
#include "server/auth/TransferCodes.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool required : {false, true}) {
        const Server::RequestBodies::NameBody body = Server::RequestBodies::ParseName(bytes, required);
        Require(body.Error.empty() || !body.Name);
        if (required) Require(!body.Error.empty() || body.Name.has_value());
        if (body.Name) {
            Require(Server::NameCheck::Problem(*body.Name).empty());
            // A stored name goes back out in answers: it must be valid JSON text as it is.
            const std::string written = nlohmann::json{{"name", *body.Name}}.dump();
            Require(nlohmann::json::parse(written)["name"] == *body.Name);
        }
    }
    const Server::RequestBodies::CodeBody claim = Server::RequestBodies::ParseCode(bytes);
    Require(claim.Error.empty() != claim.Code.empty());
    if (claim.Error.empty()) {
        // The canonical form is its own canonical form: what is hashed and looked up is one spelling.
        Require(claim.Code.size() == Server::TransferCodes::Length);
        Require(Server::TransferCodes::Canonical(claim.Code) == claim.Code);
        Require(Server::TransferCodes::Canonical(Server::TransferCodes::Display(claim.Code)) == claim.Code);
    }
    if (const auto token = Server::Tokens::FromAuthorization(bytes)) {
        Require(token->size() == 68 && token->rfind("skt_", 0) == 0);
    }
    return 0;
}
