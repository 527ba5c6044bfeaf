/*
 * Checks that a material owns its colours and that Lerp writes a blend of two materials into a
 * third, or into one of its own sources. Colours are compared by component with a small tolerance,
 * since blending is float arithmetic. Name, shader and transparency are copied by construction,
 * while Lerp leaves the target's name and shader alone.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"

namespace {
using Platform::Color;
using Platform::Material;
using Platform::ShaderKind;

void ExpectColor(const Color& actual, const Color& expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST(MaterialTest, CopyIsIndependentOfItsSource) {
    Material sky("Dawn", ShaderKind::Sky, Color(0.9f, 0.5f, 0.3f, 1.0f));
    sky.SetColor("_TopColor", Color(0.1f, 0.2f, 0.6f, 1.0f));
    sky.SetTransparent(true);

    Material copy(sky);
    EXPECT_EQ(copy.GetName(), "Dawn");
    EXPECT_EQ(copy.GetShader(), ShaderKind::Sky);
    EXPECT_TRUE(copy.IsTransparent());
    ExpectColor(copy.GetColor("_TopColor"), Color(0.1f, 0.2f, 0.6f, 1.0f));

    // Changes both the named and the main colour of the copy; the source must show neither change.
    copy.SetColor("_TopColor", Color(1.0f));
    copy.SetColor(Color(0.0f));
    ExpectColor(sky.GetColor("_TopColor"), Color(0.1f, 0.2f, 0.6f, 1.0f));
    ExpectColor(sky.GetColor(), Color(0.9f, 0.5f, 0.3f, 1.0f));

    Material assigned;
    assigned = sky;
    ExpectColor(assigned.GetColor("_TopColor"), Color(0.1f, 0.2f, 0.6f, 1.0f));
}

TEST(MaterialTest, LerpBlendsEveryColourInPlaceAndClampsT) {
    Material a("A", ShaderKind::Sky, Color(0.0f, 0.0f, 0.0f, 1.0f));
    a.SetColor("_TopColor", Color(1.0f, 0.0f, 0.0f, 1.0f));
    Material b("B", ShaderKind::Sky, Color(1.0f, 1.0f, 1.0f, 1.0f));
    b.SetColor("_TopColor", Color(0.0f, 0.0f, 1.0f, 0.0f));
    // Only b has this colour. The blend treats it as opaque black in a, so t = 0.25 gives 0.1 in
    // r, g and b while alpha stays 1.
    b.SetColor("_EmissionColor", Color(0.4f, 0.4f, 0.4f, 1.0f));

    struct Case {
        float t;
        float expectedWeightOfB;
    };
    // The last two cases lie outside [0, 1] and must give the same result as t = 0 and t = 1.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{-2.0f, 0.0f}, Case{3.0f, 1.0f}}) {
        SCOPED_TRACE(c.t);
        // Starts with a shader and a colour unlike those of a and b, so a value left over or
        // wrongly copied shows up.
        Material target("Target", ShaderKind::Unlit, Color(0.5f));
        target.Lerp(a, b, c.t);
        const float w = c.expectedWeightOfB;
        ExpectColor(target.GetColor(), Color(w, w, w, 1.0f));
        // Alpha blends like the other components: at w = 0.25 the result is (0.75, 0, 0.25, 0.75).
        ExpectColor(target.GetColor("_TopColor"), Color(1.0f - w, 0.0f, w, 1.0f - w));
        ExpectColor(target.GetColor("_EmissionColor"), Color(0.4f * w, 0.4f * w, 0.4f * w, 1.0f));
        // What the material is stays; only its colours follow the blend.
        EXPECT_EQ(target.GetName(), "Target");
        EXPECT_EQ(target.GetShader(), ShaderKind::Unlit);
    }
}

TEST(MaterialTest, LerpMayBlendFromItself) {
    // A blend that runs every frame from the material in the scene towards a target.
    Material current("Sky", ShaderKind::Sky, Color(0.0f, 0.0f, 0.0f, 1.0f));
    const Material target("Night", ShaderKind::Sky, Color(1.0f, 1.0f, 1.0f, 1.0f));
    current.Lerp(current, target, 0.5f);
    ExpectColor(current.GetColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Starts from the previous result, so each call halves the remaining distance: 0, 0.5, then
    // 0.75.
    current.Lerp(current, target, 0.5f);
    ExpectColor(current.GetColor(), Color(0.75f, 0.75f, 0.75f, 1.0f));
}

} // namespace
