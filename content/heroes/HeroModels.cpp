/*
 * Maps hero names to the functions that build their models, and checks shop data against that
 * table. Find does the lookup, and Check runs it over every entry until one fails, then words the
 * error.
 */
#include "content/heroes/HeroModels.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/heroes/BoltModel.h"
#include "content/heroes/BriskModel.h"
#include "content/heroes/PipModel.h"
#include "content/heroes/QuillModel.h"

namespace Skarn::Content {
namespace {
// Names are compared exactly, including case. A new hero needs a row here, or Check reports its
// shop entry.
constexpr std::array<std::pair<std::string_view, HeroModels::Builder>, 4> kModels{{
    {"Pip", &PipModel::Build},
    {"Brisk", &BriskModel::Build},
    {"Quill", &QuillModel::Build},
    {"Bolt", &BoltModel::Build},
}};

// A name from the content file, quoted with its control characters escaped and cut short.
std::string Shown(const std::string& name) {
    constexpr std::size_t Longest = 60;
    const nlohmann::json quoted(name.size() > Longest ? name.substr(0, Longest) : name);
    // The cut counts bytes and may split a UTF-8 character; the replace handler substitutes the
    // broken part where the default would throw.
    return quoted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + (name.size() > Longest ? "..." : "");
}
} // namespace

HeroModels::Builder HeroModels::Find(std::string_view name) {
    for (const auto& [modelName, builder] : kModels) {
        if (modelName == name) return builder;
    }
    // Callers must test for null before calling the result.
    return nullptr;
}

std::string HeroModels::Check(const std::vector<Velk::Games::Skarn::CharacterShopDataDef>& shopData) {
    for (std::size_t i = 0; i < shopData.size(); ++i) {
        if (Find(shopData[i].Name) == nullptr) {
            std::string known;
            // Builds the list "Pip, Brisk, Quill, Bolt", with no comma before the first.
            for (const auto& model : kModels) known += (known.empty() ? "" : ", ") + std::string(model.first);
            return "charactersShopData[" + std::to_string(i) + "].name: " + Shown(shopData[i].Name) +
                   ": no hero model of that name (models: " + known + ")";
        }
    }
    return {};
}

} // namespace Skarn::Content
