/*
 * Assembles the settings panel as a backdrop and one tall card, and gives PanelSettings references
 * to the buttons, texts and groups it works with. The upper part of the card holds the sound and
 * terms buttons, the middle the account rows or an offline note, and the bottom the version. The
 * account rows form a group of their own, with a confirmation question laid over them that starts
 * hidden. Rows are placed by fixed offsets, so moving one means checking the distances to its
 * neighbours.
 */
#include "content/ui/PanelSettingsBuilder.h"

#include "content/ui/MenuParts.h"
#include "content/ui/UiParts.h"
#include "framework/ui/TextField.h"
#include "framework/ui/VelkButton.h"
#include "game/ui/PanelSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;

// The panel script is added to the root before its parts exist and its fields are filled along the
// way, so the build has to run to the end before the script uses them.
Velk::Games::Skarn::PanelSettings* PanelSettingsBuilder::Build(GameObject& canvas) {
    GameObject* root = GameObject::Create("PanelSettings", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelSettings>();

    // Takes every touch that misses the card, so the menu underneath does not react.
    UiParts::AddImage(*UiParts::AddStretched(*root, "Backdrop"), Palette::Backdrop, 0.0f);

    // Centred in the 1920 high layout, the card leaves 60 free above and below. Offsets of its
    // rows count from the card's top edge.
    GameObject* card = UiParts::AddRect(*root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1800.0f});
    UiParts::AddImage(*card, Palette::Ink, 64.0f);
    UiParts::AddPopIn(*card);

    UiParts::AddText(*card, "Title", "SETTINGS", 90.0f, Palette::White, {0.5f, 0.0f}, {0.0f, 70.0f}, {800.0f, 120.0f});
    // Built after the title so that it lies on top: the title's 800 wide box spans 30 to 830
    // across the card and the button 690 to 820.
    panel->_backButton = MenuParts::AddIconButton(*card, "BackButton", Platform::Icons::Close, {1.0f, 0.0f},
                                                  {-40.0f, 40.0f}, 130.0f);

    panel->_soundButton = UiParts::AddButton(*card, "SoundButton", Palette::Blue, {0.5f, 0.0f}, {0.0f, 280.0f},
                                             {640.0f, 170.0f});
    GameObject& sound = panel->_soundButton->GetGameObject();
    panel->_soundIcon = UiParts::AddIcon(sound, "SoundIcon", Platform::Icons::SoundOn, 100.0f, Palette::White,
                                         {0.0f, 0.5f}, {50.0f, 0.0f});
    // The panel gets both glyphs together with the icon, so it can swap them in place. Until then
    // the icon shows the sound as on.
    panel->_soundOnSprite = Platform::Icons::SoundOn;
    panel->_soundOffSprite = Platform::Icons::SoundOff;
    UiParts::AddText(sound, "Label", "SOUND", 76.0f, Palette::White, {0.5f, 0.5f}, {45.0f, 0.0f}, {400.0f, 120.0f});

    // Far enough below the sound switch that their touch targets (UiParts::MinimumTouchTarget) do not meet.
    panel->_termsButton = UiParts::AddButton(*card, "TermsButton", Palette::Green, {0.5f, 0.0f}, {0.0f, 520.0f},
                                             {640.0f, 170.0f});
    GameObject& terms = panel->_termsButton->GetGameObject();
    UiParts::AddIcon(terms, "PrivacyIcon", Platform::Icons::Privacy, 96.0f, Palette::White, {0.0f, 0.5f}, {50.0f, 0.0f});
    UiParts::AddText(terms, "Label", "TERMS", 76.0f, Palette::White, {0.5f, 0.5f}, {45.0f, 0.0f}, {400.0f, 120.0f});

    // The player's account on the game-services server: below the terms, far enough that the touch
    // targets of one row never meet the next (rows 240 apart, targets 236 high).
    panel->_offlineText = UiParts::AddText(*card, "OfflineNote", "Names and moving your player to another device are for online play",
                                           44.0f, Palette::Muted, {0.5f, 0.0f}, {0.0f, 820.0f}, {760.0f, 200.0f});
    // The sentence is too long for one line at this size, so it wraps within its 200 high box.
    // That box, 820 to 1020 on the card, lies in the area of the account group (700 to 1560), so
    // only one of the two can be readable at a time.
    panel->_offlineText->SetWrap(true);
    // As wide as the card, so centred rows line up with the buttons above. Rows inside count from
    // the group's top: the name field at 130 is at 830 on the card.
    GameObject* account = UiParts::AddRect(*card, "Account", {0.5f, 0.0f}, {0.0f, 700.0f}, {860.0f, 860.0f});
    panel->_accountGroup = account;
    UiParts::AddText(*account, "NameLabel", "YOUR NAME", 44.0f, Palette::Muted, {0.5f, 0.0f}, {0.0f, 20.0f},
                     {640.0f, 60.0f});
    // Makes a text field out of a button face with a label on it. The placeholder is used twice,
    // as the label's first text and as the field's own. The lambda captures by reference, so it is
    // only usable within this method.
    auto addField = [&](const std::string& name, float y, const std::string& placeholder, std::size_t maxCodePoints,
                        int slot) {
        Velk::UI::VelkButton* face = UiParts::AddButton(*account, name, Palette::Shade, {0.5f, 0.0f}, {0.0f, y},
                                                         {680.0f, 130.0f});
        auto* field = face->GetGameObject().AddComponent<Velk::UI::TextField>();
        field->_label = UiParts::AddText(face->GetGameObject(), "Text", placeholder, 56.0f, Palette::White,
                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 90.0f});
        // Long input is cut with an ellipsis instead of running past the face, which is 680 wide
        // and leaves 30 on each side of the label.
        field->_label->SetEllipsis(true);
        field->_placeholder = placeholder;
        field->_maxCodePoints = maxCodePoints;
        // The two fields get different slots: 0 for the name, 1 for the code.
        field->_areaSlot = slot;
        return field;
    };
    // The server's limit: 32 characters.
    panel->_nameField = addField("NameField", 130.0f, "", 32, 0);
    // The name field, this button and the code field start at 130, 370 and 610, which keeps the
    // spacing of 240 between touch rows.
    panel->_getCodeButton = UiParts::AddButton(*account, "GetCodeButton", Palette::Blue, {0.5f, 0.0f}, {0.0f, 370.0f},
                                               {640.0f, 130.0f});
    UiParts::AddText(panel->_getCodeButton->GetGameObject(), "Label", "GET A CODE", 60.0f, Palette::White,
                     {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 90.0f});
    panel->_codeText = UiParts::AddText(*account, "Code", "Move this player to another device", 44.0f, Palette::Gold,
                                        {0.5f, 0.0f}, {0.0f, 500.0f}, {760.0f, 60.0f});
    panel->_codeField = addField("CodeField", 610.0f, "ENTER A CODE", 16, 1);
    panel->_accountStatus = UiParts::AddText(*account, "Status", "", 40.0f, Palette::Muted, {0.5f, 0.0f},
                                             {0.0f, 740.0f}, {780.0f, 110.0f});
    panel->_accountStatus->SetWrap(true);

    // "Play here as that player?": over the account's rows while it asks.
    GameObject* confirm = UiParts::AddRect(*account, "ConfirmMove", {0.5f, 0.0f}, {0.0f, 0.0f}, {860.0f, 860.0f});
    // Opaque to touches as well: a tap beside the two buttons does not reach the rows underneath.
    UiParts::AddImage(*confirm, Palette::Ink, 0.0f);
    panel->_confirmGroup = confirm;
    panel->_confirmText = UiParts::AddText(*confirm, "Question", "", 52.0f, Palette::White, {0.5f, 0.0f},
                                           {0.0f, 120.0f}, {760.0f, 300.0f});
    panel->_confirmText->SetWrap(true);
    // With 300 wide faces centred 170 to either side, YES spans -320 to -20 and NO 20 to 320, a
    // gap of 40.
    panel->_confirmYesButton = UiParts::AddButton(*confirm, "YesButton", Palette::Green, {0.5f, 0.0f},
                                                  {-170.0f, 560.0f}, {300.0f, 140.0f});
    UiParts::AddText(panel->_confirmYesButton->GetGameObject(), "Label", "YES", 64.0f, Palette::White, {0.5f, 0.5f},
                     {0.0f, 0.0f}, {260.0f, 100.0f});
    panel->_confirmNoButton = UiParts::AddButton(*confirm, "NoButton", Palette::Coral, {0.5f, 0.0f},
                                                 {170.0f, 560.0f}, {300.0f, 140.0f});
    UiParts::AddText(panel->_confirmNoButton->GetGameObject(), "Label", "NO", 64.0f, Palette::White, {0.5f, 0.5f},
                     {0.0f, 0.0f}, {260.0f, 100.0f});
    // Switched off only after its parts are built and referenced; the account rows are usable
    // until the question is asked.
    confirm->SetActive(false);

    // Anchored to the card's bottom edge, unlike the rows above: the label ends 150 above it and
    // the 70 high version text begins 145 above it, just below the label.
    UiParts::AddText(*card, "VersionLabel", "VERSION", 44.0f, Palette::Muted, {0.5f, 1.0f}, {0.0f, -150.0f},
                     {600.0f, 60.0f});
    panel->_versionText = UiParts::AddText(*card, "Version", "", 56.0f, Palette::White, {0.5f, 1.0f},
                                           {0.0f, -75.0f}, {600.0f, 70.0f});
    return panel;
}

} // namespace Skarn::Content
