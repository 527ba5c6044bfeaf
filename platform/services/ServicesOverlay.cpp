#include "platform/services/ServicesOverlay.h"

#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

constexpr Color Backdrop{0.02f, 0.03f, 0.08f, 0.62f};
constexpr Color Panel{0.98f, 0.97f, 0.94f, 1.0f};
constexpr Color Ink{0.13f, 0.14f, 0.2f, 1.0f};
constexpr Color Decide{0.17f, 0.62f, 0.38f, 1.0f};
constexpr Color Cancel{0.42f, 0.45f, 0.55f, 1.0f};
constexpr Color ToastBack{0.12f, 0.13f, 0.2f, 0.92f};
constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};

GameObject* Box(GameObject* parent, const char* name) {
    GameObject* object = GameObject::Create(name, &parent->GetTransform());
    object->AddComponent<RectTransform>();
    return object;
}

Image* Fill(GameObject* object, const Color& color, float radius) {
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    if (radius > 0.0f) image->SetRounded(radius);
    return image;
}

Text* Label(GameObject* parent, const char* name, float size, const Color& color) {
    GameObject* object = Box(parent, name);
    auto* text = object->AddComponent<Text>();
    text->RaycastTarget = false;
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(Text::Horizontal::Center, Text::Vertical::Middle);
    return text;
}

// A rounded button filling parent, with a centred label; its click runs action on the overlay.
Text* MakeButton(GameObject* parent, const char* name, const Color& color, ServicesOverlay* overlay,
                 void (ServicesOverlay::*action)()) {
    GameObject* object = Box(parent, name);
    object->GetComponent<RectTransform>()->Stretch();
    Fill(object, color, 60.0f);
    object->AddComponent<Button>()->OnClick.Add(overlay, action);
    Text* label = Label(object, "Label", 64.0f, White);
    label->GetGameObject().GetComponent<RectTransform>()->Stretch();
    return label;
}

} // namespace

ServicesOverlay* ServicesOverlay::Create(LocalGameServices& services) {
    GameObject* object = GameObject::Create(ObjectName);
    DontDestroyOnLoad(object);
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->ScaleMode = Canvas::Scaling::ExpandToScreen;
    canvas->SetSortOrder(SortOrder);
    auto* overlay = object->AddComponent<ServicesOverlay>();
    overlay->_services = &services;
    overlay->Build();
    return overlay;
}

void ServicesOverlay::Build() {
    GameObject* root = &GetGameObject();

    // The game-services screen: a full-height card with a title, the rows and a close button.
    _screenLayer = Box(root, "ServiceScreen");
    _screenLayer->GetComponent<RectTransform>()->Stretch();
    Fill(_screenLayer, Backdrop, 0.0f);
    GameObject* card = Box(_screenLayer, "Card");
    card->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 1500.0f});
    Fill(card, Panel, 56.0f);
    _screenTitle = Label(card, "Title", 80.0f, Ink);
    _screenTitle->GetGameObject().GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 60.0f}, {880.0f, 120.0f});
    _screenBody = Label(card, "Rows", 48.0f, Ink);
    _screenBody->SetAlignment(Text::Horizontal::Left, Text::Vertical::Top);
    _screenBody->SetWrap(true);
    _screenBody->GetGameObject().GetComponent<RectTransform>()->Stretch(70.0f, 220.0f, 70.0f, 240.0f);
    GameObject* closeHolder = Box(card, "CloseArea");
    closeHolder->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.0f, -50.0f}, {520.0f, 150.0f});
    MakeButton(closeHolder, "Close", Cancel, this, &ServicesOverlay::PressClose)->SetText("Close");
    _screenLines.reserve(16);

    // The native dialog: above the screen, as a system dialog is.
    _dialogLayer = Box(root, "NativeDialog");
    _dialogLayer->GetComponent<RectTransform>()->Stretch();
    Fill(_dialogLayer, Backdrop, 0.0f);
    GameObject* box = Box(_dialogLayer, "Box");
    box->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 620.0f});
    Fill(box, Panel, 56.0f);
    _dialogMessage = Label(box, "Message", 60.0f, Ink);
    _dialogMessage->SetWrap(true);
    _dialogMessage->GetGameObject().GetComponent<RectTransform>()->Stretch(60.0f, 60.0f, 60.0f, 260.0f);
    GameObject* cancelArea = Box(box, "CancelArea");
    cancelArea->GetComponent<RectTransform>()->Place({0.0f, 1.0f}, {60.0f, -60.0f}, {360.0f, 150.0f});
    _cancelLabel = MakeButton(cancelArea, "Cancel", Cancel, this, &ServicesOverlay::PressCancel);
    GameObject* decideArea = Box(box, "DecideArea");
    decideArea->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {-60.0f, -60.0f}, {360.0f, 150.0f});
    _decideLabel = MakeButton(decideArea, "Decide", Decide, this, &ServicesOverlay::PressDecide);

    // The toast: no backdrop, no pointer; it only tells.
    _toast = Box(root, "Toast");
    _toast->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 90.0f}, {940.0f, 150.0f});
    Fill(_toast, ToastBack, 48.0f)->RaycastTarget = false;
    _toastText = Label(_toast, "Text", 50.0f, White);
    _toastText->GetGameObject().GetComponent<RectTransform>()->Stretch(30.0f, 0.0f, 30.0f, 0.0f);

    _screenLayer->SetActive(false);
    _dialogLayer->SetActive(false);
    _toast->SetActive(false);
}

void ServicesOverlay::LateUpdate() {
    RefreshDialog();
    RefreshScreen();
    // Room for the longest toast as soon as the achievements are known (at start-up), so that a first
    // unlock during play, with a name longer than any shown before, allocates nothing.
    if (_toastRoom < _services->LongestToastLength()) {
        _toastRoom = _services->LongestToastLength();
        _toastText->Reserve(_toastRoom);
    }
    const std::string& toast = _services->ToastText();
    if (toast.empty() != !_toast->IsActiveSelf()) _toast->SetActive(!toast.empty());
    if (!toast.empty() && _toastText->GetText() != toast) _toastText->SetText(toast);
}

void ServicesOverlay::RefreshDialog() {
    const auto& open = NativeDialog::OpenDialogs();
    const int top = open.empty() ? 0 : open.back().Id;
    if (top == _shownDialog) return;
    _shownDialog = top;
    _dialogLayer->SetActive(top != 0);
    if (top == 0) return;
    _dialogMessage->SetText(open.back().Message);
    _decideLabel->SetText(open.back().DecideLabel);
    _cancelLabel->SetText(open.back().CancelLabel);
}

void ServicesOverlay::RefreshScreen() {
    if (_services->Revision() == _shownRevision) return;
    _shownRevision = _services->Revision();
    const LocalGameServices::Screen screen = _services->OpenScreen();
    _screenLayer->SetActive(screen != LocalGameServices::Screen::None);
    _screenLines.clear();
    if (screen == LocalGameServices::Screen::Leaderboard) {
        _screenTitle->SetText("Leaderboard");
        for (const auto& row : _services->Leaderboard(_services->OpenLeaderboardId())) {
            _screenLines.push_back(std::to_string(row.Rank) + ".  " + row.PlayerName + "   " + row.FormattedValue +
                                   (row.IsLocalPlayer ? "   (you)" : ""));
        }
        if (!_services->BestScore(_services->OpenLeaderboardId())) _screenLines.push_back("You have no score here yet.");
    } else if (screen == LocalGameServices::Screen::Achievements) {
        _screenTitle->SetText("Achievements");
        for (const auto& entry : _services->Achievements()) {
            _screenLines.push_back(entry.Info.Name + (entry.Unlocked ? "   unlocked " + LocalGameServices::FormatUtc(entry.UnlockedAtUtc).substr(0, 10)
                                                                    : "   locked"));
            _screenLines.push_back("    " + entry.Info.Description);
        }
    }
    _body.clear();
    for (const std::string& line : _screenLines) _body += line + "\n";
    _screenBody->SetText(_body);
}

bool ServicesOverlay::IsScreenShown() const { return _screenLayer->IsActiveSelf(); }

const std::string& ServicesOverlay::ToastShown() const {
    static const std::string none;
    return _toast->IsActiveSelf() ? _toastText->GetText() : none;
}

void ServicesOverlay::PressDecide() {
    if (_shownDialog != 0) NativeDialog::Answer(_shownDialog, true);
}
void ServicesOverlay::PressCancel() {
    if (_shownDialog != 0) NativeDialog::Answer(_shownDialog, false);
}
void ServicesOverlay::PressClose() { _services->CloseScreen(); }

} // namespace Platform
