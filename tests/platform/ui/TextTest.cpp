/*
 * Checks the meshes and widths that Text produces from the display and icon fonts. SetUp loads
 * both fonts into the atlas and makes the canvas, MakeText puts a Text on it, and MeshBounds
 * reduces a finished mesh to its extent. Mesh() is read after a LayOut that follows the last
 * change to the text, while PreferredWidth is also read without one. Index counts stand for what
 * is drawn, at 6 for each quad.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/ui/Icons.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "support/UiTestWorld.h"

using namespace Platform;

namespace {

class TextTest : public Testing::UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without its fonts or with a null canvas.
        ASSERT_TRUE(UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
        canvas = MakeCanvas();
    }

    Text* MakeText(const std::string& content, Vector2 size, float fontSize = 100.0f) {
        GameObject* object = MakeBox(canvas, "text", {0.5f, 0.5f}, {0, 0}, size, false);
        auto* text = object->AddComponent<Text>();
        text->SetFontSize(fontSize);
        text->SetText(content);
        return text;
    }

    struct Bounds {
        // The extremes start inverted so that the first vertex replaces all four. A mesh without
        // vertices keeps minX above maxX.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    };
    // Vertices are relative to the text's own rectangle, from (0, 0) at its top left with y
    // growing downwards, so the bounds compare directly with the size given to MakeText.
    static Bounds MeshBounds(const UiMesh& mesh) {
        Bounds b;
        for (const UiVertex& v : mesh.Vertices) {
            b.minX = std::min(b.minX, v.X);
            b.maxX = std::max(b.maxX, v.X);
            b.minY = std::min(b.minY, v.Y);
            b.maxY = std::max(b.maxY, v.Y);
        }
        return b;
    }

    GameObject* canvas = nullptr;
};

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
    struct Case {
        Text::Horizontal horizontal;
        Text::Vertical vertical;
        float expectedX;  // where the glyphs' bounds sit horizontally: 0 left, 0.5 centred, 1 right
        float expectedY;
    };
    const Case cases[] = {
        {Text::Horizontal::Left, Text::Vertical::Top, 0.0f, 0.0f},
        {Text::Horizontal::Center, Text::Vertical::Middle, 0.5f, 0.5f},
        {Text::Horizontal::Right, Text::Vertical::Bottom, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Text* text = MakeText("Best 120", {1000, 600});
        text->SetAlignment(c.horizontal, c.vertical);
        LayOut();
        const Bounds b = MeshBounds(text->Mesh());
        // The room left over decides where the glyphs start: if they were 400 wide, 600 would be
        // free and minX would be near 0, 300 or 600 for left, centre and right.
        const float freeX = 1000.0f - (b.maxX - b.minX);
        const float freeY = 600.0f - (b.maxY - b.minY);
        // Side bearings and the space between ascender and cap height leave a little slack.
        EXPECT_NEAR(b.minX, freeX * c.expectedX, 12.0f);
        EXPECT_NEAR(b.minY, freeY * c.expectedY, 30.0f);
        EXPECT_LT(b.maxY - b.minY, 100.0f);
    }
}

TEST_F(TextTest, KerningPullsPairsTogetherAndWideTextWraps) {
    Text* pair = MakeText("AV", {1000, 200});
    Text* a = MakeText("A", {1000, 200});
    Text* v = MakeText("V", {1000, 200});
    EXPECT_LT(pair->PreferredWidth(), a->PreferredWidth() + v->PreferredWidth() - 3.0f);
    // A lower bound as well, so that glyphs collapsed onto each other would not pass as kerning.
    EXPECT_GT(pair->PreferredWidth(), 0.5f * (a->PreferredWidth() + v->PreferredWidth()));

    Text* hint = MakeText("Tap the left or right half to change lanes", {600, 600}, 60.0f);
    hint->SetWrap(true);
    LayOut();
    const Bounds b = MeshBounds(hint->Mesh());
    EXPECT_LE(b.maxX, 600.0f);
    EXPECT_GT(b.maxY - b.minY, 100.0f) << "more than one line of 60";
    // PreferredWidth is the width on a single line, so turning wrapping on does not reduce it.
    EXPECT_GT(hint->PreferredWidth(), 600.0f) << "one line would not fit";
}

TEST_F(TextTest, IconsComeFromTheIconFontInsideAString) {
    const Font* icons = UiSystem::Get().Atlas().IconFont();
    ASSERT_NE(icons, nullptr);
    for (char32_t icon : Icons::All) EXPECT_NE(icons->Find(icon), nullptr) << std::hex << static_cast<unsigned>(icon);

    Text* gems = MakeText(Utf8::FromCodePoint(Icons::Gem) + "12", {600, 200});
    LayOut();
    // Each glyph is a quad of two triangles, hence 6 indices.
    EXPECT_EQ(gems->Mesh().Indices.size(), 3u * 6u) << "an icon and two digits";
    // A code point in neither font, and a malformed byte, are each a box of four strokes; a control
    // character draws nothing.
    gems->SetText("1\xff" "2\x01" + Utf8::FromCodePoint(0x1F600));
    LayOut();
    // Two digits plus two boxes of four strokes make 10 quads, or 60 indices; the control
    // character adds none. The literal above is split after \xff because a hex escape would
    // otherwise take in the digit 2 that follows.
    EXPECT_EQ(gems->Mesh().Indices.size(), (2u + 2u * 4u) * 6u);
}

TEST_F(TextTest, NamesTheFontsLackKeepTheirLengthAndLongOnesEndInAnEllipsisInsideTheRow) {
    // Three CJK characters (absent from both fonts) take room like letters, one box each.
    Text* name = MakeText("\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA", {1000, 200}, 60.0f);
    Text* one = MakeText("\xE5\xB1\xB1", {1000, 200}, 60.0f);
    LayOut();
    // Three boxes of four strokes, 72 indices. Each character is three bytes long, so handling
    // bytes one by one would give more boxes than this.
    EXPECT_EQ(name->Mesh().Indices.size(), 3u * 4u * 6u);
    EXPECT_NEAR(name->PreferredWidth(), 3.0f * one->PreferredWidth(), 0.01f);
    EXPECT_GT(one->PreferredWidth(), 20.0f);

    struct Case {
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"Short", false},
        {"Bartholomew Featherstonehaugh-Wolfeschlegel", true},
        {"NoSpacesAtAllInThisVeryLongPlayerNameXYZ", true},
        {[] {
             std::string repeated;
             // Four characters a pass, 24 in all, with no space to cut at and no glyph in either
             // font.
             for (int i = 0; i < 6; ++i) repeated += "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";
             return repeated;
         }(),
         true},
    };
    for (const Case& c : cases) {
        // The uncut twin shows what the same string does without the ellipsis: it must overrun the
        // row when a cut is expected, and match vertex for vertex when it is not.
        Text* plain = MakeText(c.text, {440, 64}, 50.0f);
        Text* cut = MakeText(c.text, {440, 64}, 50.0f);
        cut->SetEllipsis(true);
        LayOut();
        const Bounds b = MeshBounds(cut->Mesh());
        EXPECT_GE(b.minX, 0.0f) << c.text;
        EXPECT_LE(b.maxX, 440.0f) << c.text;
        EXPECT_LE(b.maxY - b.minY, 64.0f) << c.text << ": one line";
        if (c.cut) {
            EXPECT_GT(MeshBounds(plain->Mesh()).maxX, 440.0f) << c.text;
            EXPECT_LT(cut->Mesh().Vertices.size(), plain->Mesh().Vertices.size()) << c.text;
            EXPECT_GT(b.maxX, 300.0f) << c.text << ": the row's room is used before the cut";
        } else {
            // Fatal on purpose: the loop below indexes both meshes by the size of one.
            ASSERT_EQ(cut->Mesh().Vertices.size(), plain->Mesh().Vertices.size()) << c.text;
            for (std::size_t i = 0; i < plain->Mesh().Vertices.size(); ++i)
                EXPECT_FLOAT_EQ(cut->Mesh().Vertices[i].X, plain->Mesh().Vertices[i].X) << c.text;
        }
    }
}

TEST_F(TextTest, AShadowIsTheSameGlyphsMovedAndDrawnFirst) {
    Text* text = MakeText("Hi", {600, 200});
    LayOut();
    // Copied, not referenced, because the next LayOut changes the mesh it is compared with.
    const std::vector<UiVertex> plain = text->Mesh().Vertices;
    text->SetShadow({0, 0, 0, 0.5f}, {6, 8});
    LayOut();
    const std::vector<UiVertex>& shadowed = text->Mesh().Vertices;
    ASSERT_EQ(shadowed.size(), 2 * plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(shadowed[i].X, plain[i].X + 6);
        EXPECT_FLOAT_EQ(shadowed[i].Y, plain[i].Y + 8);
        // Alpha is the top byte: 0.5 of 255 rounds to 128, which is 0x80. The shadow fills the
        // first half of the vertices so that the white glyphs in the second half are drawn over
        // it.
        EXPECT_EQ(shadowed[i].Rgba, 0x80000000u);
        EXPECT_FLOAT_EQ(shadowed[plain.size() + i].X, plain[i].X);
        EXPECT_EQ(shadowed[plain.size() + i].Rgba, 0xffffffffu);
    }
}

TEST_F(TextTest, AMissingFontFileLogsOnceAndTextDrawsNothing) {
    // Compared as a difference, so errors logged earlier do not count.
    const int errorsBefore = CountLogged(LogType::Error);
    EXPECT_FALSE(UiSystem::Get().Atlas().LoadFonts("/nonexistent/Display.ttf", Testing::IconFontFile));
    EXPECT_EQ(CountLogged(LogType::Error), errorsBefore + 1);
    EXPECT_NE(logged.back().message.find("/nonexistent/Display.ttf"), std::string::npos);

    // SetUp had already loaded both fonts, so the empty mesh and zero width below also show that a
    // failed load does not leave the earlier fonts in use.
    Text* text = MakeText("Score", {600, 200});
    LayOut();
    EXPECT_TRUE(text->Mesh().Indices.empty());
    EXPECT_EQ(text->PreferredWidth(), 0.0f);
}

} // namespace
