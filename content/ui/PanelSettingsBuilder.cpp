#include "content/ui/PanelSettingsBuilder.h"

#include "content/ui/MenuParts.h"
#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "game/ui/PanelSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;

Velk::Games::Skarn::PanelSettings* PanelSettingsBuilder::Build(GameObject& canvas) {
    GameObject* root = GameObject::Create("PanelSettings", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelSettings>();

    // Takes every touch that misses the card, so the menu underneath does not react.
    UiParts::AddImage(*UiParts::AddStretched(*root, "Backdrop"), Palette::Backdrop, 0.0f);

    GameObject* card = UiParts::AddRect(*root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1000.0f});
    UiParts::AddImage(*card, Palette::Ink, 64.0f);
    UiParts::AddPopIn(*card);

    UiParts::AddText(*card, "Title", "SETTINGS", 90.0f, Palette::White, {0.5f, 0.0f}, {0.0f, 70.0f}, {800.0f, 120.0f});
    panel->_backButton = MenuParts::AddIconButton(*card, "BackButton", Platform::Icons::Close, {1.0f, 0.0f},
                                                  {-40.0f, 40.0f}, 130.0f);

    panel->_soundButton = UiParts::AddButton(*card, "SoundButton", Palette::Blue, {0.5f, 0.0f}, {0.0f, 280.0f},
                                             {640.0f, 170.0f});
    GameObject& sound = panel->_soundButton->GetGameObject();
    panel->_soundIcon = UiParts::AddIcon(sound, "SoundIcon", Platform::Icons::SoundOn, 100.0f, Palette::White,
                                         {0.0f, 0.5f}, {50.0f, 0.0f});
    panel->_soundOnSprite = Platform::Icons::SoundOn;
    panel->_soundOffSprite = Platform::Icons::SoundOff;
    UiParts::AddText(sound, "Label", "SOUND", 76.0f, Palette::White, {0.5f, 0.5f}, {45.0f, 0.0f}, {400.0f, 120.0f});

    // Far enough below the sound switch that their touch targets (UiParts::MinimumTouchTarget) do not meet.
    panel->_termsButton = UiParts::AddButton(*card, "TermsButton", Palette::Green, {0.5f, 0.0f}, {0.0f, 520.0f},
                                             {640.0f, 170.0f});
    GameObject& terms = panel->_termsButton->GetGameObject();
    UiParts::AddIcon(terms, "PrivacyIcon", Platform::Icons::Privacy, 96.0f, Palette::White, {0.0f, 0.5f}, {50.0f, 0.0f});
    UiParts::AddText(terms, "Label", "TERMS", 76.0f, Palette::White, {0.5f, 0.5f}, {45.0f, 0.0f}, {400.0f, 120.0f});

    UiParts::AddText(*card, "VersionLabel", "VERSION", 44.0f, Palette::Muted, {0.5f, 1.0f}, {0.0f, -150.0f},
                     {600.0f, 60.0f});
    panel->_versionText = UiParts::AddText(*card, "Version", "", 56.0f, Palette::White, {0.5f, 1.0f},
                                           {0.0f, -75.0f}, {600.0f, 70.0f});
    return panel;
}

} // namespace Skarn::Content
