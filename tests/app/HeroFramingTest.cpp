#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <nlohmann/json.hpp>

#include "app/GameBoot.h"
#include "framework/ui/VelkButton.h"
#include "framework/ui/VelkPanel.h"
#include "game/path/Obstacle.h"
#include "game/path/PathElement.h"
#include "game/player/CharacterFXController.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/DailyGemsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelShop.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/EventRaiser.h"

namespace {
using Platform::Vector3;
using Velk::Games::Skarn::GameCanvas;
using Velk::Games::Skarn::PlayerSelection;

// One drawn box of the scene: a renderer's mesh bounds and where they are in the world.
struct Box {
    Platform::Matrix4 toWorld{1.0f};
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    const Platform::GameObject* object = nullptr;
};

bool IsUnder(const Platform::Transform& transform, const Platform::Transform& ancestor) {
    for (const Platform::Transform* t = &transform; t != nullptr; t = t->GetParent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

// A lane tile's own parts (the ground): under a tile, but not under the obstacle, star or decoration it
// carries.
bool IsLaneTile(const Platform::GameObject& object) {
    for (const Platform::Transform* t = &object.GetTransform(); t != nullptr; t = t->GetParent()) {
        const auto* tile = t->GetGameObject().GetComponent<Velk::Games::Skarn::PathElement>();
        if (tile == nullptr) continue;
        for (const Platform::GameObject* carried :
             {tile->GetObstacle() != nullptr ? &tile->GetObstacle()->GetGameObject() : nullptr, tile->GetStar(),
              tile->GetSideProp()}) {
            if (carried != nullptr && IsUnder(object.GetTransform(), carried->GetTransform())) return false;
        }
        return true;
    }
    return false;
}

std::string PathOf(const Platform::GameObject& object) {
    std::string path = object.GetName();
    for (const Platform::Transform* t = object.GetTransform().GetParent(); t != nullptr; t = t->GetParent()) {
        path = t->GetGameObject().GetName() + "/" + path;
    }
    return path;
}

// The boxes of every renderer that is drawn and for which keep() holds.
template <typename Keep>
std::vector<Box> DrawnBoxes(Keep keep) {
    std::vector<Box> boxes;
    for (const Platform::MeshRenderer* renderer : Platform::MeshRenderer::All()) {
        const Platform::GameObject& object = renderer->GetGameObject();
        if (!renderer->IsEnabled() || !object.IsActiveInHierarchy() || renderer->GetMesh() == nullptr) continue;
        if (!keep(object)) continue;
        boxes.push_back({object.GetTransform().LocalToWorldMatrix(), renderer->GetMesh()->BoundsMin(),
                         renderer->GetMesh()->BoundsMax(), &object});
    }
    return boxes;
}

// The first point of the ray from `from` along `along` (in units of `along`, from 0 to reach) inside the
// box, or a negative number when it misses.
float RayEntersBox(const Box& box, const Vector3& from, const Vector3& along, float reach) {
    const Platform::Matrix4 toLocal = glm::inverse(box.toWorld);
    const Vector3 a(toLocal * Platform::Vector4(from, 1.0f));
    const Vector3 d(toLocal * Platform::Vector4(along, 0.0f));
    float t0 = 0.0f;
    float t1 = reach;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return -1.0f;
            continue;
        }
        float near = (box.min[axis] - a[axis]) / d[axis];
        float far = (box.max[axis] - a[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return -1.0f;
    }
    return t0;
}

std::vector<Vector3> Corners(const Box& box, float pullToCentre) {
    const Vector3 centre = (box.min + box.max) * 0.5f;
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                             (i & 4) ? box.max.z : box.min.z);
        corners.emplace_back(box.toWorld * Platform::Vector4(glm::mix(corner, centre, pullToCentre), 1.0f));
    }
    return corners;
}

bool Overlap(const Platform::UiRect& a, const Platform::UiRect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

std::string Describe(const Platform::UiRect& r) {
    std::ostringstream text;
    text << "(x " << r.X << ".." << r.X + r.Width << ", y " << r.Y << ".." << r.Y + r.Height << ")";
    return text.str();
}

Platform::UiRect ScreenRectOf(const Platform::Component& element) {
    const auto* rect = element.GetGameObject().GetComponent<Platform::RectTransform>();
    EXPECT_NE(rect, nullptr) << element.GetGameObject().GetName();
    return rect != nullptr ? rect->ScreenRect() : Platform::UiRect{};
}
Platform::UiRect ParentScreenRectOf(const Platform::Component& element) {
    return ScreenRectOf(*element.GetTransform().GetParent());
}

// The game's content with the ambients turned so that `first` is the one the path starts in (and so the
// one the menu and the shop show).
std::string ContentStartingInAmbient(int first, const std::string& dir) {
    std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/content/game.json");
    nlohmann::json game = nlohmann::json::parse(in);
    auto& ambients = game["ambients"];
    std::rotate(ambients.begin(), ambients.begin() + first, ambients.end());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/game.json") << game.dump(2);
    return dir;
}

struct ViewCase {
    unsigned seed;
    int width;
    int height;
    int firstAmbient;
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << "seed " << c.seed << ", " << c.width << "x" << c.height << ", first ambient " << c.firstAmbient;
}

std::string CaseName(const ::testing::TestParamInfo<ViewCase>& info) {
    const ViewCase& c = info.param;
    return "Seed" + std::to_string(c.seed) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) +
           "_Ambient" + std::to_string(c.firstAmbient);
}

// The real game, headless at the case's window size on a fresh record, up to its interactive main menu.
class HeroFramingTest : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override {
        const ViewCase& c = GetParam();
        const std::string name = "skarn-framing-" + std::to_string(::getpid());
        root = (std::filesystem::temp_directory_path() / name).string();
        std::filesystem::remove_all(root);
        Skarn::App::BootOptions options;
        options.Seed = c.seed;
        options.Width = c.width;
        options.Height = c.height;
        options.DataDir = root + "/data";
        if (c.firstAmbient != 0) options.ContentDir = ContentStartingInAmbient(c.firstAmbient, root + "/content");
        ASSERT_EQ(boot.Start(options), "");
        for (int frame = 0; frame < 60 * 20 && !MenuIsOpen(); ++frame) ASSERT_TRUE(boot.Loop().Step());
        ASSERT_TRUE(MenuIsOpen()) << "the main menu opens";
        Settle();
    }
    void TearDown() override {
        boot.Shutdown();
        std::filesystem::remove_all(root);
    }

    static bool MenuIsOpen() {
        const GameCanvas* canvas = GameCanvas::Instance();
        return canvas != nullptr && Velk::UI::VelkPanel::IsOpen(canvas->PanelMainMenu());
    }
    // Long enough for the panels' slides, the runner's shop turn and the camera's glide to end.
    void Settle() {
        for (int frame = 0; frame < 240; ++frame) ASSERT_TRUE(boot.Loop().Step());
    }

    float Aspect() const { return static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height); }

    // The runner carries the hero models.
    static const Platform::Transform& Runner() { return *PlayerSelection::Instance()->GetTransform().GetParent(); }

    // The parts of the hero shown, without its shadow.
    static std::vector<Box> HeroBoxes() {
        const PlayerSelection* selection = PlayerSelection::Instance();
        const Platform::Transform& hero = *selection->GetTransform().GetChild(static_cast<std::size_t>(selection->IndexPlayer()));
        const auto* fx = hero.GetGameObject().GetComponent<Velk::Games::Skarn::CharacterFXController>();
        return DrawnBoxes([&](const Platform::GameObject& object) {
            return IsUnder(object.GetTransform(), hero) && (fx == nullptr || &object != fx->_shadow);
        });
    }

    // The hero's bounds on the screen, in pixels (y down).
    Platform::UiRect HeroScreenRect() const {
        const Platform::Camera* camera = Platform::Camera::Main();
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const Box& box : HeroBoxes()) {
            for (const Vector3& corner : Corners(box, 0.0f)) {
                const Vector3 v = camera->WorldToViewportPoint(corner, Aspect());
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                top = std::min(top, 1.0f - v.y);
                bottom = std::max(bottom, 1.0f - v.y);
            }
        }
        const float w = static_cast<float>(GetParam().width);
        const float h = static_cast<float>(GetParam().height);
        return {left * w, top * h, (right - left) * w, (bottom - top) * h};
    }

    // Every line of sight from the camera to the hero's parts (their centres and corners drawn a little
    // in) that passes through anything else drawn but the ground, named by its path in the scene.
    static std::vector<std::string> Blockers() {
        const Vector3 eye = Platform::Camera::Main()->GetTransform().GetPosition();
        const std::vector<Box> others = DrawnBoxes([](const Platform::GameObject& object) {
            return !IsUnder(object.GetTransform(), Runner()) && !IsLaneTile(object);
        });
        std::vector<std::string> found;
        for (const Box& part : HeroBoxes()) {
            std::vector<Vector3> targets = Corners(part, 0.2f);
            targets.emplace_back(part.toWorld * Platform::Vector4((part.min + part.max) * 0.5f, 1.0f));
            for (const Vector3& target : targets) {
                for (const Box& other : others) {
                    if (RayEntersBox(other, eye, target - eye, 1.0f) < 0.0f) continue;
                    const std::string name = PathOf(*other.object) + " before " + part.object->GetName();
                    if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
                }
            }
        }
        return found;
    }

    // Whether the path lies under the pixel (x, y) (y down): its line of sight meets a lane tile, whatever
    // stands on the tile in front of it.
    bool PixelShowsPath(float x, float y) const {
        const Platform::Camera* camera = Platform::Camera::Main();
        const Platform::Matrix4 toWorld = glm::inverse(camera->ProjectionMatrix(Aspect()) * camera->WorldToCameraMatrix());
        const float nx = 2.0f * x / static_cast<float>(GetParam().width) - 1.0f;
        const float ny = 1.0f - 2.0f * y / static_cast<float>(GetParam().height);
        const Platform::Vector4 nearPoint = toWorld * Platform::Vector4(nx, ny, -1.0f, 1.0f);
        const Platform::Vector4 farPoint = toWorld * Platform::Vector4(nx, ny, 1.0f, 1.0f);
        const Vector3 from = Vector3(nearPoint) / nearPoint.w;
        const Vector3 along = Vector3(farPoint) / farPoint.w - from;
        const std::vector<Box> tiles = DrawnBoxes(IsLaneTile);
        return std::any_of(tiles.begin(), tiles.end(), [&](const Box& box) { return RayEntersBox(box, from, along, 1.0f) >= 0.0f; });
    }

    std::string root;
    Skarn::App::GameBoot boot;
};

// The hero stands in the open between the daily gems and the PLAY button, with nothing in front of it, and
// the path runs down to the bottom of the window: no empty band of sky below it.
TEST_P(HeroFramingTest, TheMainMenuShowsTheHeroAbovePlayOnAPathThatReachesTheBottom) {
    const auto* menu = GameCanvas::Instance()->PanelMainMenu();
    const Platform::UiRect hero = HeroScreenRect();
    const Platform::UiRect play = ScreenRectOf(*menu->_startGameButton);
    const Platform::UiRect daily = ScreenRectOf(*Platform::FindObjectOfType<Velk::Games::Skarn::DailyGemsController>());
    EXPECT_LT(hero.Y + hero.Height, play.Y) << "hero " << Describe(hero) << ", PLAY " << Describe(play);
    EXPECT_FALSE(Overlap(hero, daily)) << "hero " << Describe(hero) << ", daily gems " << Describe(daily);
    EXPECT_NEAR(hero.CenterX(), 0.5f * static_cast<float>(GetParam().width), 0.05f * static_cast<float>(GetParam().width));
    const std::vector<std::string> blockers = Blockers();
    EXPECT_TRUE(blockers.empty()) << blockers.size() << " in the way, first " << (blockers.empty() ? "" : blockers.front());

    // The bottom row across the phone layout's width.
    const Platform::UiRect layout = ScreenRectOf(*menu->_startGameButton->GetTransform().GetParent());
    const float y = static_cast<float>(GetParam().height) - 0.5f;
    for (int i = 0; i <= 8; ++i) {
        const float x = layout.X + 2.0f + (layout.Width - 4.0f) * static_cast<float>(i) / 8.0f;
        EXPECT_TRUE(PixelShowsPath(x, y)) << "bottom row at x " << x;
    }
}

// Every hero, browsed in the shop, stands large in the middle of the window, clear of the top bar, the
// arrows and the card, with nothing between it and the camera.
TEST_P(HeroFramingTest, TheShopShowsEveryHeroLargeUnobstructedAndClearOfItsControls) {
    auto* shop = GameCanvas::Instance()->PanelShop();
    Testing::EventRaiser::Raise(GameCanvas::Instance()->PanelMainMenu()->_shopButton->OnClick());
    Settle();
    ASSERT_TRUE(Velk::UI::VelkPanel::IsOpen(shop));
    const float width = static_cast<float>(GetParam().width);
    const float height = static_cast<float>(GetParam().height);
    const Platform::UiRect topBar = ParentScreenRectOf(*shop->_backButton);
    const Platform::UiRect card = ParentScreenRectOf(*shop->_buyButton);
    const Platform::UiRect left = ScreenRectOf(*shop->_leftButton);
    const Platform::UiRect right = ScreenRectOf(*shop->_rightButton);

    const int heroes = PlayerSelection::Instance()->HeroesCount();
    ASSERT_GE(heroes, 2);
    std::vector<int> seen;
    for (int i = 0; i < heroes; ++i) {
        seen.push_back(PlayerSelection::Instance()->IndexPlayer());
        SCOPED_TRACE("hero " + std::to_string(seen.back()));
        const Platform::UiRect hero = HeroScreenRect();
        EXPECT_GE(hero.Height, 0.25f * height) << Describe(hero);
        EXPECT_NEAR(hero.CenterX(), 0.5f * width, 0.05f * width) << Describe(hero);
        EXPECT_FALSE(Overlap(hero, topBar)) << "hero " << Describe(hero) << ", top bar " << Describe(topBar);
        EXPECT_FALSE(Overlap(hero, card)) << "hero " << Describe(hero) << ", card " << Describe(card);
        EXPECT_FALSE(Overlap(hero, left) || Overlap(hero, right)) << "hero " << Describe(hero) << ", arrows "
                                                                  << Describe(left) << " " << Describe(right);
        const std::vector<std::string> blockers = Blockers();
        EXPECT_TRUE(blockers.empty()) << blockers.size() << " in the way, first " << (blockers.empty() ? "" : blockers.front());
        Testing::EventRaiser::Raise(shop->_rightButton->OnClick());
        for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(boot.Loop().Step());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), heroes) << "every hero was shown";
}

// Eight seeds at the phone's size; four of them in a landscape window; and each other ambient (its
// decorations stand beside the path) first, in both.
INSTANTIATE_TEST_SUITE_P(SeedsSizesAndAmbients, HeroFramingTest,
                         ::testing::Values(ViewCase{1, 540, 960, 0}, ViewCase{2, 540, 960, 0}, ViewCase{3, 540, 960, 0},
                                           ViewCase{4, 540, 960, 0}, ViewCase{5, 540, 960, 0}, ViewCase{6, 540, 960, 0},
                                           ViewCase{7, 540, 960, 0}, ViewCase{8, 540, 960, 0},
                                           ViewCase{1, 1280, 720, 0}, ViewCase{3, 1280, 720, 0},
                                           ViewCase{5, 1280, 720, 0}, ViewCase{7, 1280, 720, 0},
                                           ViewCase{2, 540, 960, 1}, ViewCase{4, 1280, 720, 1},
                                           ViewCase{6, 540, 960, 2}, ViewCase{8, 1280, 720, 2},
                                           ViewCase{3, 540, 960, 3}, ViewCase{5, 1280, 720, 3}),
                         CaseName);

} // namespace
