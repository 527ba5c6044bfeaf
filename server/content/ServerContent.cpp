/*
 * Reads game.json once into a ServerContent and finds the directory that holds it. Load checks as
 * it goes and throws at the first thing that is wrong, so a caller that gets an object back has a
 * hash and at least one board. DefaultDirectory only names a directory; whether its game.json can
 * be read shows when Load is given it.
 */
#include "server/content/ServerContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/replay/Recording.h"

namespace Server {

ServerContent ServerContent::Load(const std::string& contentDir) {
    const std::string path = contentDir + "/game.json";
    // Binary, so that the hash is taken over the file's exact bytes: a changed space or line
    // ending gives another hash.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the game's content " + path);
    std::ostringstream text;
    text << in.rdbuf();
    ServerContent content;
    content.Directory = contentDir;
    content.Hash = Platform::Recording::Hash(text.str());
    // The false turns parse exceptions off: bad JSON comes back as a discarded value, checked on
    // the next line.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) throw std::runtime_error(path + " is not valid JSON");
    const auto services = json.find("gameServices");
    if (services == json.end() || !services->is_object()) {
        throw std::runtime_error(path + " has no gameServices section (the leaderboard and achievement ids)");
    }
    for (const auto& [key, value] : services->items()) {
        if (key.ends_with("LeaderboardHash") && value.is_string()) content.Boards.insert(value.get<std::string>());
        if (key.ends_with("AchievementsHashes") && value.is_array()) {
            for (const auto& id : value) {
                if (id.is_string()) content.AchievementIds.insert(id.get<std::string>());
            }
        }
    }
    // Achievements may be absent, boards may not.
    if (content.Boards.empty()) throw std::runtime_error(path + " names no leaderboard (gameServices.*LeaderboardHash)");
    return content;
}

std::string ServerContent::DefaultDirectory(const std::string& programPath) {
    std::error_code error;
    const auto program = std::filesystem::weakly_canonical(programPath, error);
    if (!error) {
        // Two levels up from the program: /opt/bin/server looks in /opt/share/skarn.
        const auto installed = program.parent_path().parent_path() / "share" / "skarn";
        if (std::filesystem::exists(installed / "game.json", error)) return installed.string();
    }
    return SKARN_SERVER_SOURCE_CONTENT_DIR;
}

} // namespace Server
