#include <gtest/gtest.h>

#include <vector>

#include "PathTestWorld.h"
#include "platform/render/RenderSettings.h"

namespace {

using namespace Velk::Games::Skarn;
using Platform::RenderSettings;

void ExpectColor(const Platform::Vector4& actual, const Platform::Vector4& expected, float tolerance = 1e-4f) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
}

class PathAmbientsTest : public Testing::PathTestWorld {};

TEST_F(PathAmbientsTest, AmbientsBeginAfterTheirDurationsAndRecycledTilesTakeTheLookWithinTenPieces) {
    Testing::PathSetup s = DefaultSetup();
    s.numPaths = 40;
    s.radius = 14.0f;
    s.heroSpeed = 60.0f;
    s.ambients = {Ambient(0, {1, 1, 1}, 50, 0, {1, 0, 0, 1}), Ambient(1, {1, 1, 1}, 30, 1, {0, 1, 0, 1}),
                  Ambient(2, {1, 1, 1}, 20, 0, {0, 0, 1, 1})};
    Build(s);
    EXPECT_EQ(generator->NextAmbientChange(), 50);

    struct Begin {
        int progress;
        int ambient;
        long long recycledPiece;  // counted from 1 since the run started
    };
    std::vector<Begin> begins;
    int ambient = 0;
    int piecesSinceBegin = -1;
    // Raised before the piece's ambient step: the state seen is the one left by the piece before it.
    const Platform::Connection listening = PathGenerator::OnPathRotatedToEnd().Connect([&] {
        const PathGenerator::PathPiece& previous = generator->PathPieces().back();
        if (generator->CurrentAmbient() != ambient) {
            ambient = generator->CurrentAmbient();
            begins.push_back({generator->PathPiecesPlaced() - 1, ambient, generator->PiecesRecycled() - 1});
            piecesSinceBegin = 0;
        } else if (piecesSinceBegin >= 0) {
            ++piecesSinceBegin;
        }
        if (piecesSinceBegin >= 0) {
            EXPECT_NEAR(generator->AmbientChangeProb(), 0.1f * static_cast<float>(piecesSinceBegin + 2), 1e-4f);
        }
        if (piecesSinceBegin >= 9) {
            for (const PathElement* tile : previous.Tiles) {
                ASSERT_EQ(tile->CurrentAmbient(), ambient);
                ASSERT_EQ(ActiveModule(*tile), game->ambients[static_cast<std::size_t>(ambient)].PathModule);
            }
        }
    });
    StartRun();
    while (generator->PathPiecesPlaced() < 230) Step();

    ASSERT_GE(begins.size(), 6u);
    const int expected[] = {50, 80, 100, 150, 180, 200};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(begins[i].progress, expected[i]) << "change " << i;
        EXPECT_EQ(begins[i].ambient, static_cast<int>((i + 1) % 3)) << "change " << i;
    }
    // The reset laid 40 pieces already: the first change comes with recycled piece 50 - 40 + 1.
    EXPECT_EQ(begins[0].recycledPiece, 11);
}

TEST_F(PathAmbientsTest, SkyChangesAtOnceOnResetAndASecondChangeBlendsOnFromWhereTheFirstStopped) {
    Testing::PathSetup s = DefaultSetup();
    s.ambients.push_back(Ambient(2, {1, 1, 1}, 40, 0, {0, 1, 0, 1}));
    s.heroSpeed = 0.0f;  // a run that does not turn: no ambient change of its own interferes
    Build(s);
    const Platform::Vector4 a = game->ambients[0].FogColor;
    const Platform::Vector4 b = game->ambients[1].FogColor;
    const Platform::Vector4 c = game->ambients[2].FogColor;
    auto skyColor = [] { return RenderSettings::GetSkybox()->GetColor("_Color"); };

    // The reset set ambient 0's fog and a copy of its sky at once; the authored sky is never assigned.
    ExpectColor(RenderSettings::GetFogColor(), a);
    ExpectColor(skyColor(), a);
    EXPECT_NE(RenderSettings::GetSkybox(), skies[0].get());

    generator->ChangeSky(b, skies[1].get(), true);
    Step(119);  // the first 2 seconds: nothing moves yet
    ExpectColor(RenderSettings::GetFogColor(), a);
    Step(1 + 150);  // half of the 5-second blend
    const Platform::Vector4 halfway = RenderSettings::GetFogColor();
    ExpectColor(halfway, Platform::Math::Lerp(a, b, 0.5f), 0.01f);
    ExpectColor(skyColor(), halfway, 0.01f);

    // A second change 4.5 s into the first: the first stops where it stands...
    generator->ChangeSky(c, skies[2].get(), true);
    Step(120);
    ExpectColor(RenderSettings::GetFogColor(), halfway, 1e-4f);
    // ...and the second blends on from there.
    Step(150);
    ExpectColor(RenderSettings::GetFogColor(), Platform::Math::Lerp(halfway, c, 0.5f), 0.01f);
    ExpectColor(skyColor(), Platform::Math::Lerp(halfway, c, 0.5f), 0.01f);
    Step(160);
    ExpectColor(RenderSettings::GetFogColor(), c);
    ExpectColor(skyColor(), c);

    // Starting a run stops a change under way where it stands, too.
    generator->ChangeSky(a, skies[0].get(), true);
    Step(120 + 150);
    const Platform::Vector4 stopped = RenderSettings::GetFogColor();
    StartRun();
    Step(400);
    ExpectColor(RenderSettings::GetFogColor(), stopped, 1e-4f);

    // The authored materials were never blended.
    for (std::size_t i = 0; i < skies.size(); ++i) ExpectColor(skies[i]->GetColor("_Color"), game->ambients[i].FogColor);
}

} // namespace
