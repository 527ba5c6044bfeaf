// libFuzzer target: bytes as game.json, through the content loader. What must hold: nothing crashes or
// throws; a file is either refused with one short line naming it, or its definitions are ones the game
// can run on (every count, index, weight, duration and speed in its field's range).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "content/ContentRegistration.h"
#include "platform/core/Log.h"

namespace {

// Aborting makes libFuzzer count a broken rule as a crash and keep the input. Unlike assert, this
// also works when NDEBUG is defined.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "content fuzzer: %s\n", what);
    std::abort();
}

bool Finite(float value) { return std::isfinite(value); }
// NaN fails both comparisons and infinity fails the upper one, so callers need no Finite test
// beside it.
bool Unit(float value) { return value >= 0.0f && value <= 1.0f; }

// Looks at the loaded fields, not at the JSON, so a number that turned infinite on its way into a
// float is caught here.
void CheckDefinitions(const Velk::Games::Skarn::GameDefinitions& d) {
    Require(d.path.Prefabs.size() == 3, "not three lanes");
    Require(Finite(d.path.RadiusVariation) && d.path.RadiusVariation >= 0.0f, "radius variation");
    Require(Finite(d.path.ChangeLaneMaxAngle), "lane change angle");
    Require(!d.ambients.empty(), "no ambient");
    for (const auto& ambient : d.ambients) {
        Require(ambient.Duration > 0, "ambient duration");
        // With no side decorations no index can pass, so a file that has an ambient needs at least
        // one decoration too.
        Require(ambient.SidePropIndex >= 0 && static_cast<std::size_t>(ambient.SidePropIndex) < d.sideProps.size(),
                "side decoration index");
        Require(ambient.PathModule >= 0, "path module");
        // Extra weights are allowed. The loop below checks and sums them as well, so they count
        // towards the positive sum.
        Require(ambient.ObstaclesProbabilities.size() >= d.obstacles.size(), "obstacle weights");
        float sum = 0.0f;
        for (float weight : ambient.ObstaclesProbabilities) {
            Require(Finite(weight) && weight >= 0.0f, "obstacle weight");
            sum += weight;
        }
        // Finite weights can still add up to infinity: 3e38 twice exceeds the largest float, about
        // 3.4e38. Weights that are all zero fail the second half.
        Require(Finite(sum) && sum > 0.0f, "obstacle weights' sum");
        Require(Unit(ambient.FogColor.r) && Unit(ambient.FogColor.g) && Unit(ambient.FogColor.b) &&
                    Unit(ambient.FogColor.a),
                "fog colour");
        Require(ambient.SkyMaterial != nullptr, "sky material");
    }
    for (const auto& prop : d.sideProps) {
        Require(Unit(prop.Probability), "decoration probability");
        Require(Finite(prop.MaxX) && prop.MaxX >= 1.0f, "decoration distance");
        Require(Finite(prop.PosYRange.x) && Finite(prop.PosYRange.y) && prop.PosYRange.x <= prop.PosYRange.y,
                "decoration height range");
        // The lower bound needs no Finite test: NaN fails the comparisons, and a value not above a
        // finite upper bound is finite.
        Require(Finite(prop.ScaleRange.y) && prop.ScaleRange.x > 0.0f && prop.ScaleRange.x <= prop.ScaleRange.y,
                "decoration scale range");
    }
    Require(!d.charactersShopData.empty(), "no hero");
    for (const auto& hero : d.charactersShopData) {
        Require(Finite(hero.Speed) && hero.Speed > 0.0f, "hero speed");
        Require(hero.Price >= 0, "hero price");
    }
    Require(d.ads.GemsPerAd >= 0, "gems per ad");
    // All three lists are checked because a run has one platform, and looking only at the list in
    // use would leave the others untested.
    Require(d.gameServices.AndroidAchievementsHashes.size() >= 5 && d.gameServices.IOSAchievementsHashes.size() >= 5 &&
                d.gameServices.DefaultAchievementsHashes.size() >= 5,
            "achievement ids");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A local static runs its initialiser once, on the first input and before the loader is
    // called.
    static const bool quiet = [] {
        Platform::Log::SetEchoEnabled(false);
        return true;
    }();
    (void)quiet;
    // Built from pointer and length, so zero bytes inside the input reach the parser.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string error = Skarn::Content::LoadContentText(text, "game.json");
    if (error.empty()) {
        CheckDefinitions(Skarn::Content::Definitions());
        return 0;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    Require(error.rfind("game.json: ", 0) == 0, "the message does not name the file");
    Require(error.find('\n') == std::string::npos, "the message is more than one line");
    Require(error.size() <= 400, "the message is not short");
    return 0;
}
