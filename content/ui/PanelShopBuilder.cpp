/*
 * Builds the shop panel under the canvas: a prepared root with the PanelShop script, a column
 * inside it, and in the column the top bar, two arrow buttons and the bottom card. The texts,
 * images and buttons that depend on the hero or the balance are stored in the script's fields, and
 * their contents here are only starting values. The bar and the card each slide in as a whole,
 * carrying their children with them.
 */
#include "content/ui/PanelShopBuilder.h"

#include "content/ui/MenuParts.h"
#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "game/ui/PanelShop.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;

namespace {
constexpr Platform::Color ButtonFace{0.97f, 0.97f, 1.0f, 1.0f};
// The colour of Palette::Shade, but more opaque (alpha 0.8 instead of 0.45).
constexpr Platform::Color Track{0.04f, 0.05f, 0.12f, 0.8f};
// The fill is wider than the track's left margin would show: its left end hides under the label block.
constexpr float FillWidth = 640.0f;
// Used both as the width of the label block and as the track's x, so the track starts exactly
// where the block ends. With the track's 660 units that makes 890 of the row's 900.
constexpr float LabelBlockWidth = 230.0f;
} // namespace

Velk::Games::Skarn::PanelShop* PanelShopBuilder::Build(GameObject& canvas) {
    GameObject* root = GameObject::Create("PanelShop", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelShop>();
    GameObject* column = MenuParts::AddColumn(*root);

    GameObject* top = UiParts::AddRect(*column, "TopBar", {0.5f, 0.0f}, {0.0f, 0.0f}, {1080.0f, 260.0f});
    panel->_backButton = MenuParts::AddIconButton(*top, "BackButton", Platform::Icons::Back, {0.0f, 0.0f},
                                                  {40.0f, 60.0f}, 150.0f);
    UiParts::AddText(*top, "Title", "SHOP", 96.0f, Palette::White, {0.5f, 0.0f}, {0.0f, 70.0f}, {420.0f, 130.0f})
        ->SetShadow({0.03f, 0.04f, 0.10f, 0.55f}, {0.0f, 8.0f});
    panel->_gemsText = MenuParts::AddGemsPill(*top, {1.0f, 0.0f}, {-40.0f, 70.0f});
    MenuParts::AddSlideIn(*top, {0.0f, -200.0f});

    // The arrows hang from the column, not from the bar or the card, so neither slide moves them.
    panel->_leftButton = MenuParts::AddIconButton(*column, "LeftButton", Platform::Icons::ArrowLeft, {0.0f, 0.5f},
                                                  {40.0f, -80.0f}, 170.0f);
    panel->_rightButton = MenuParts::AddIconButton(*column, "RightButton", Platform::Icons::ArrowRight, {1.0f, 0.5f},
                                                   {-40.0f, -80.0f}, 170.0f);

    GameObject* card = UiParts::AddRect(*column, "Card", {0.5f, 1.0f}, {0.0f, -50.0f}, {1000.0f, 620.0f});
    UiParts::AddImage(*card, Palette::Ink, 64.0f);
    MenuParts::AddSlideIn(*card, {0.0f, 300.0f});
    panel->_characterNameText = UiParts::AddText(*card, "Name", "", 100.0f, Palette::White, {0.5f, 0.0f},
                                                 {0.0f, 40.0f}, {900.0f, 130.0f});

    // The speed bar: a track, the fill whose right end sits at the anchored x, and the label block over the
    // fill's left end.
    GameObject* speed = UiParts::AddRect(*card, "Speed", {0.5f, 0.0f}, {0.0f, 200.0f}, {900.0f, 100.0f});
    GameObject* track = UiParts::AddRect(*speed, "Track", {0.0f, 0.5f}, {LabelBlockWidth, 0.0f}, {660.0f, 48.0f});
    UiParts::AddImage(*track, Track, 24.0f)->RaycastTarget = false;
    GameObject* fill = UiParts::AddRect(*track, "Fill", {0.0f, 0.5f}, {0.0f, 0.0f}, {FillWidth, 48.0f});
    // AddRect made the pivot equal to the left anchor, so it is moved to the right end here. The
    // bar is then set by x alone, without resizing or distorting its round ends: at x = 500 the
    // fill spans -140 to 500 in the track, and the label block hides the part left of 0. Its left
    // end stays under the block from x = 410 (640 - 230) upwards.
    fill->GetComponent<Platform::RectTransform>()->Pivot = {1.0f, 0.5f};
    panel->_speedBarImage = UiParts::AddImage(*fill, Palette::Gold, 24.0f);
    panel->_speedBarImage->RaycastTarget = false;
    // Has to be created after the track to lie over the fill. It is square and in the card's own
    // opaque colour, so it looks like bare card while it covers the fill's end.
    GameObject* label = UiParts::AddRect(*speed, "Label", {0.0f, 0.5f}, {0.0f, 0.0f}, {LabelBlockWidth, 100.0f});
    UiParts::AddImage(*label, Palette::Ink, 0.0f)->RaycastTarget = false;
    UiParts::AddText(*label, "Text", "SPEED", 50.0f, Palette::Muted, {0.0f, 0.5f}, {10.0f, 0.0f}, {210.0f, 80.0f},
                     Platform::Text::Horizontal::Left);

    panel->_buyButton = UiParts::AddButton(*card, "BuyButton", ButtonFace, {0.5f, 1.0f}, {0.0f, -60.0f},
                                           {640.0f, 190.0f});
    GameObject& buy = panel->_buyButton->GetGameObject();
    // This text and the price with its gem share the same space on the button, so they are meant
    // as alternatives; the panel holds all three to choose between them.
    panel->_buyButtonBoughtText = UiParts::AddText(buy, "Bought", "USE", 84.0f, Palette::Ink, {0.5f, 0.5f},
                                                   {0.0f, 0.0f}, {560.0f, 130.0f});
    // Aligned right so that the digits grow to the left and the last one stays next to the gem:
    // this box ends 130 units right of the button's centre, and the gem's box (96 * 1.2 = 115.2
    // wide, centred at 195) starts at about 137.
    panel->_buyButtonPriceText = UiParts::AddText(buy, "Price", "0", 90.0f, Palette::Ink, {0.5f, 0.5f},
                                                  {-50.0f, 0.0f}, {360.0f, 130.0f}, Platform::Text::Horizontal::Right);
    panel->_buyButtonGemImage = UiParts::AddIcon(buy, "GemIcon", Platform::Icons::Gem, 96.0f, Palette::Blue,
                                                 {0.5f, 0.5f}, {195.0f, 0.0f});
    return panel;
}

} // namespace Skarn::Content
