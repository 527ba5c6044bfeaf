/*
 * Builds a tree of UI objects once and then makes it mirror state held elsewhere: the open
 * dialogs, the services' screen and toast, and a board of runs. LateUpdate refreshes the dialog,
 * the screen and the toast; the watching layer is switched by direct calls. Rows are a fixed pool:
 * a filler writes their contents and watch buttons first, then ShowRows measures and places them
 * from what was written. Presses go to the dialog, the services or the listener, and a later
 * refresh shows the outcome. Revision numbers decide whether the screen is refilled, and Refresh
 * forces that.
 */
#include "platform/services/ServicesOverlay.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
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
constexpr Color Muted{0.47f, 0.49f, 0.56f, 1.0f};
constexpr Color Track{0.86f, 0.86f, 0.89f, 1.0f};
// Rows: a plain one, the player's (gold), an unlocked achievement's (green) and a locked one's (grey).
constexpr Color RowPlain{0.92f, 0.92f, 0.95f, 1.0f};
constexpr Color RowPlayer{1.0f, 0.88f, 0.55f, 1.0f};
constexpr Color RowUnlocked{0.84f, 0.95f, 0.87f, 1.0f};
constexpr Color RowLocked{0.90f, 0.90f, 0.91f, 1.0f};
constexpr Color LockedInk{0.55f, 0.57f, 0.62f, 1.0f};
constexpr Color LockedBadge{0.72f, 0.74f, 0.78f, 1.0f};
// Rank medals: gold, silver, bronze, then plain.
constexpr Color RankColors[] = {{0.93f, 0.68f, 0.13f, 1.0f}, {0.62f, 0.66f, 0.74f, 1.0f}, {0.78f, 0.49f, 0.27f, 1.0f},
                                {0.42f, 0.45f, 0.55f, 1.0f}};

// The card (960 x 1500) and the rows' area in it.
constexpr float CardWidth = 960.0f;
constexpr float CardHeight = 1500.0f;
constexpr float RowsTop = 290.0f;
// The rows get 1270 - 290 = 980 units of the full card. At the largest pitch of 168 five rows fit
// (840) and six do not (1008), so rows start to get thinner at the sixth. The 230 kept below them
// holds the close button, 150 high and 50 from the edge.
constexpr float RowsBottom = CardHeight - 230.0f;
constexpr float RowWidth = CardWidth - 100.0f;
constexpr float RowGap = 18.0f;
constexpr float RowMaxPitch = 168.0f;
constexpr float TitleSize = 80.0f;
// A row's watch button, at its right end; the score moves left of it.
constexpr float WatchButtonSize = 104.0f;
// ShowRows moves the score 32 + 128 = 160 in from the row's right end. A full-size button reaches
// 20 + 104 = 124 in, which leaves 36 between the two.
constexpr float WatchRoom = WatchButtonSize + 24.0f;
// The watching layer's bar along the bottom of the screen.
constexpr float WatchBarHeight = 150.0f;
constexpr float TitleWidth = 860.0f;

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
    // Labels do not take the pointer, so a tap on a button's text lands on the button's own image
    // beneath it.
    text->RaycastTarget = false;
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(Text::Horizontal::Center, Text::Vertical::Middle);
    return text;
}

// A rounded button filling parent, with a centred label; its click runs action on the overlay for as long
// as connection holds it.
Text* MakeButton(GameObject* parent, const char* name, const Color& color, ServicesOverlay* overlay,
                 void (ServicesOverlay::*action)(), Connection& connection) {
    GameObject* object = Box(parent, name);
    object->GetComponent<RectTransform>()->Stretch();
    Fill(object, color, 60.0f);
    connection = object->AddComponent<Button>()->OnClick().Connect(overlay, action);
    Text* label = Label(object, "Label", 64.0f, White);
    label->GetGameObject().GetComponent<RectTransform>()->Stretch();
    return label;
}

} // namespace

ServicesOverlay* ServicesOverlay::Create(LocalGameServices& services, OnlineGameServices* online) {
    GameObject* object = GameObject::Create(ObjectName);
    DontDestroyOnLoad(object);
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->ScaleMode = Canvas::Scaling::ExpandToScreen;
    canvas->SetSortOrder(SortOrder);
    auto* overlay = object->AddComponent<ServicesOverlay>();
    // Set before the first LateUpdate, which uses _services without a null check. Build reads
    // neither pointer, and _online is tested before each use because it may stay null.
    overlay->_services = &services;
    overlay->_online = online;
    overlay->Build();
    return overlay;
}

// Runs once, from Create. The other methods use the pointers stored here without testing them, and
// a second call would add a second tree beside the first.
void ServicesOverlay::Build() {
    GameObject* root = &GetGameObject();

    // The game-services screen: a full-height card with a title, the rows and a close button.
    _screenLayer = Box(root, "ServiceScreen");
    _screenLayer->GetComponent<RectTransform>()->Stretch();
    Fill(_screenLayer, Backdrop, 0.0f);
    GameObject* card = Box(_screenLayer, "Card");
    _screenCard = card->GetComponent<RectTransform>();
    // Place takes an anchor, an offset and a size, with y growing downwards: an anchor y of 0 with
    // offset 50 lies 50 below the parent's top, and 1 with -50 lies 50 above its bottom. ShowRows
    // later changes this card's height, and the close button follows because it hangs from the
    // bottom edge.
    _screenCard->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
    Fill(card, Panel, 56.0f);
    _screenTitle = Label(card, "Title", TitleSize, Ink);
    _screenTitle->GetGameObject().GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 50.0f}, {880.0f, 110.0f});
    _screenProgress = Label(card, "Progress", 44.0f, Muted);
    _screenProgress->GetGameObject().GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 160.0f}, {880.0f, 60.0f});
    _progressTrack = Box(card, "ProgressTrack");
    _progressTrack->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 232.0f}, {640.0f, 22.0f});
    Fill(_progressTrack, Track, 11.0f)->RaycastTarget = false;
    GameObject* fill = Box(_progressTrack, "Fill");
    _progressFill = fill->GetComponent<RectTransform>();
    // Anchored to the track's left end with no width yet; SetProgress changes only the width, so
    // the bar grows to the right.
    _progressFill->Place({0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 22.0f});
    Fill(fill, Decide, 11.0f)->RaycastTarget = false;
    BuildRows(*card);
    GameObject* closeHolder = Box(card, "CloseArea");
    closeHolder->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.0f, -50.0f}, {520.0f, 150.0f});
    MakeButton(closeHolder, "Close", Cancel, this, &ServicesOverlay::PressClose, _buttonConnections[0])->SetText("Close");

    // The watching layer: nothing in it takes the pointer (see the header).
    _watchLayer = Box(root, "Watching");
    _watchLayer->GetComponent<RectTransform>()->Stretch();
    _watchCover = Box(_watchLayer, "WatchCover");
    _watchCover->GetComponent<RectTransform>()->Stretch();
    Fill(_watchCover, {0.05f, 0.06f, 0.12f, 1.0f}, 0.0f)->RaycastTarget = false;
    Text* loading = Label(_watchCover, "LoadingText", 72.0f, White);
    loading->GetGameObject().GetComponent<RectTransform>()->Stretch();
    loading->SetText("Loading the run");
    GameObject* bar = Box(_watchLayer, "WatchBar");
    // At the bottom: the run's score stays in sight at the top.
    bar->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.0f, -60.0f}, {1000.0f, WatchBarHeight});
    Fill(bar, ToastBack, 48.0f)->RaycastTarget = false;
    _watchCaption = Label(bar, "WatchCaption", 44.0f, White);
    _watchCaption->SetAlignment(Text::Horizontal::Left, Text::Vertical::Middle);
    _watchCaption->SetEllipsis(true);
    _watchCaption->GetGameObject().GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {40.0f, 0.0f}, {640.0f, 80.0f});
    GameObject* leave = Box(bar, "Leave");
    _leaveButton = leave->GetComponent<RectTransform>();
    _leaveButton->Place({1.0f, 0.5f}, {-24.0f, 0.0f}, {260.0f, 110.0f});
    Fill(leave, Cancel, 55.0f)->RaycastTarget = false;
    Text* leaveLabel = Label(leave, "Label", 52.0f, White);
    leaveLabel->GetGameObject().GetComponent<RectTransform>()->Stretch();
    leaveLabel->SetText("Leave");

    // The native dialog: above the screen, as a system dialog is.
    _dialogLayer = Box(root, "NativeDialog");
    _dialogLayer->GetComponent<RectTransform>()->Stretch();
    Fill(_dialogLayer, Backdrop, 0.0f);
    GameObject* box = Box(_dialogLayer, "Box");
    box->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 620.0f});
    Fill(box, Panel, 56.0f);
    _dialogMessage = Label(box, "Message", 60.0f, Ink);
    _dialogMessage->SetWrap(true);
    // The last margin keeps the message clear of the buttons, which reach 60 + 150 = 210 up from
    // the bottom, so 50 stays free between them.
    _dialogMessage->GetGameObject().GetComponent<RectTransform>()->Stretch(60.0f, 60.0f, 60.0f, 260.0f);
    GameObject* cancelArea = Box(box, "CancelArea");
    cancelArea->GetComponent<RectTransform>()->Place({0.0f, 1.0f}, {60.0f, -60.0f}, {360.0f, 150.0f});
    _cancelLabel = MakeButton(cancelArea, "Cancel", Cancel, this, &ServicesOverlay::PressCancel, _buttonConnections[1]);
    GameObject* decideArea = Box(box, "DecideArea");
    decideArea->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {-60.0f, -60.0f}, {360.0f, 150.0f});
    _decideLabel = MakeButton(decideArea, "Decide", Decide, this, &ServicesOverlay::PressDecide, _buttonConnections[2]);

    // The toast: no backdrop, no pointer; it only tells.
    _toast = Box(root, "Toast");
    _toast->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 90.0f}, {940.0f, 150.0f});
    Fill(_toast, ToastBack, 48.0f)->RaycastTarget = false;
    _toastText = Label(_toast, "Text", 50.0f, White);
    _toastText->GetGameObject().GetComponent<RectTransform>()->Stretch(30.0f, 0.0f, 30.0f, 0.0f);

    // The dialog layer has to start hidden: _shownDialog starts at 0, so RefreshDialog sees no
    // change while no dialog is open and would leave a visible backdrop standing. The watching
    // layer likewise waits for ShowWatching.
    _screenLayer->SetActive(false);
    _watchLayer->SetActive(false);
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
    // True only when the toast's visibility disagrees with the text: text present but hidden, or
    // text gone but still visible. SetActive is therefore called on a change and not in each
    // frame.
    if (toast.empty() != !_toast->IsActiveSelf()) _toast->SetActive(!toast.empty());
    // The comparison also catches one toast following another without an empty text between them.
    // When the text is empty the old label text stays, which is why ToastShown tests visibility
    // first.
    if (!toast.empty() && _toastText->GetText() != toast) _toastText->SetText(toast);
}

// Asks the dialog list itself, not _shownDialog, so it is already true when a dialog has been
// opened but RefreshDialog has not yet drawn it.
bool ServicesOverlay::IsShown() const { return !NativeDialog::OpenDialogs().empty(); }

void ServicesOverlay::SystemFrame() {
    // Brings _shownDialog up to date first, so that the back key below answers the dialog now on
    // top and not one that was drawn earlier.
    RefreshDialog();
    // The back key goes to the dialog that has the focus, and dismisses it.
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back)) PressCancel();
    // A second pass shows the result of the key in the same frame: the layer hides, or the dialog
    // underneath comes up with its own texts.
    RefreshDialog();
}

void ServicesOverlay::RefreshDialog() {
    const auto& open = NativeDialog::OpenDialogs();
    // 0 stands for no dialog, so an open dialog's Id must not be 0. The last entry is the one
    // shown: with 3 and 5 open it is 5, and once 5 is answered 3 is on top again and its texts are
    // set anew.
    const int top = open.empty() ? 0 : open.back().Id;
    // Only the Id is compared, so the message and labels are read once, when a dialog comes to the
    // top. A text changed later under the same Id would not appear.
    if (top == _shownDialog) return;
    _shownDialog = top;
    _dialogLayer->SetActive(top != 0);
    if (top == 0) return;
    _dialogMessage->SetText(open.back().Message);
    _decideLabel->SetText(open.back().DecideLabel);
    _cancelLabel->SetText(open.back().CancelLabel);
}

void ServicesOverlay::BuildRows(GameObject& card) {
    for (std::size_t i = 0; i < MaxRows; ++i) {
        Row& row = _rows[i];
        row.Object = Box(&card, "Row");
        row.Background = Fill(row.Object, RowPlain, 36.0f);
        row.Background->RaycastTarget = false;
        GameObject* badge = Box(row.Object, "Badge");
        badge->GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {24.0f, 0.0f}, {96.0f, 96.0f});
        row.Badge = Fill(badge, RankColors[3], 48.0f);
        row.Badge->RaycastTarget = false;
        row.BadgeText = Label(badge, "BadgeText", 52.0f, White);
        row.BadgeText->GetGameObject().GetComponent<RectTransform>()->Stretch();
        row.Title = Label(row.Object, "Title", 50.0f, Ink);
        row.Title->SetAlignment(Text::Horizontal::Left, Text::Vertical::Middle);
        row.Title->SetEllipsis(true);
        row.Detail = Label(row.Object, "Detail", 34.0f, Muted);
        row.Detail->SetAlignment(Text::Horizontal::Left, Text::Vertical::Middle);
        row.Detail->SetEllipsis(true);
        row.Detail->GetGameObject().GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {148.0f, 28.0f}, {680.0f, 46.0f});
        row.Value = Label(row.Object, "Value", 50.0f, Ink);
        row.Value->SetAlignment(Text::Horizontal::Right, Text::Vertical::Middle);
        row.WatchButton = Box(row.Object, "Watch");
        Fill(row.WatchButton, Decide, WatchButtonSize * 0.5f);
        // The handler keeps the row's index, not its run, because rows are refilled for other
        // boards; PressWatch looks up the run at the time of the press.
        _watchConnections[i] = row.WatchButton->AddComponent<Button>()->OnClick().Connect([this, i] { PressWatch(i); });
        Text* icon = Label(row.WatchButton, "Icon", 64.0f, White);
        icon->GetGameObject().GetComponent<RectTransform>()->Stretch();
        icon->SetCodePoint(Icons::Play);
        row.WatchButton->SetActive(false);
        row.Object->SetActive(false);
    }
}

// Must run after the rows are filled, as the layout depends on each row's detail text and on
// whether its watch button is active. Rows past count are hidden and keep their old contents. The
// card's height follows: 3 rows give 290 + 504 + 230 = 1024, no rows give 520, and 16 rows reach
// the full 1500.
void ServicesOverlay::ShowRows(std::size_t count, bool valueBesideTitle) {
    _rowsShown = count < MaxRows ? count : MaxRows;
    const float pitch = _rowsShown == 0 ? RowMaxPitch
                                        : std::min(RowMaxPitch, (RowsBottom - RowsTop) / static_cast<float>(_rowsShown));
    for (std::size_t i = 0; i < MaxRows; ++i) {
        Row& row = _rows[i];
        row.Object->SetActive(i < _rowsShown);
        if (i >= _rowsShown) continue;
        // Many rows (a server's board) are thinner: their texts and badge shrink with them.
        const float fit = std::min(1.0f, pitch / RowMaxPitch);
        // With 16 rows the pitch is 980 / 16 = 61.25 and fit is about 0.36. The gap stops
        // shrinking at half, 9, so a row is 52.25 high. The font sizes below have floors too: the
        // title would come to about 18 and is held at 30.
        const float gap = RowGap * std::max(fit, 0.5f);
        row.Object->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, RowsTop + pitch * static_cast<float>(i)},
                                                         {RowWidth, pitch - gap});
        // Limited by the row's height as well as by 96: a row of 52.25 gets a badge of about 45.
        // The radius is set again from the new size to keep it a circle.
        const float badge = std::min(96.0f, (pitch - gap) * 0.86f);
        row.Badge->GetGameObject().GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {24.0f, 0.0f}, {badge, badge});
        row.Badge->SetRounded(badge * 0.5f);
        row.BadgeText->SetFontSize(std::max(26.0f, 52.0f * fit));
        row.Title->SetFontSize(std::max(30.0f, 50.0f * fit));
        // Without a detail line the title sits in the middle of the row; with one it goes up, and the
        // detail has the row's width below it (a value beside the title goes up with it, smaller).
        const bool detail = !row.Detail->GetText().empty();
        const float line = detail ? -22.0f : 0.0f;
        // Achievements pass true, so their date or LOCKED moves up to the title's line and leaves
        // the line below to the description. On a leaderboard the score stays centred even in a
        // row that has a detail.
        const bool beside = detail && valueBesideTitle;
        // This is the button's own active flag, set by the fillers just before. A row with a
        // button gives up width in both the title and the value.
        const bool watch = row.WatchButton->IsActiveSelf();
        row.Title->GetGameObject().GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {148.0f, line},
                                                                        {watch ? 370.0f : 440.0f, std::min(64.0f, pitch - gap)});
        row.Value->GetGameObject().GetComponent<RectTransform>()->Place({1.0f, 0.5f},
                                                                        {watch ? -32.0f - WatchRoom : -32.0f, beside ? line : 0.0f},
                                                                        {watch ? 200.0f : 260.0f, 64.0f});
        if (watch) {
            const float size = std::min(WatchButtonSize, (pitch - gap) * 0.9f);
            row.WatchButton->GetComponent<RectTransform>()->Place({1.0f, 0.5f}, {-20.0f, 0.0f}, {size, size});
            row.WatchButton->GetComponent<Image>()->SetRounded(size * 0.5f);
        }
        row.Value->SetFontSize(beside ? 38.0f : std::max(30.0f, 50.0f * fit));
    }
    // The card ends below the last row, the close button under it at its authored distance.
    _screenCard->SizeDelta.y = std::min(CardHeight, RowsTop + pitch * static_cast<float>(_rowsShown) + (CardHeight - RowsBottom));
}

void ServicesOverlay::SetProgress(const std::string& figure, float fraction) {
    _screenProgress->SetText(figure);
    _progressTrack->SetActive(fraction >= 0.0f);
    // 640 is the track's full width: 3 of 12 unlocked is 0.25, so 160. A negative fraction means
    // there is nothing to measure, and hides the track instead.
    if (fraction >= 0.0f) _progressFill->SizeDelta.x = 640.0f * std::min(fraction, 1.0f);
}

// Overwrites what an earlier board or the achievements may have left in the pooled row, including
// colours, detail and watch request. A property that one filler changes has to be set by the other
// as well, or it leaks from screen to screen.
void ServicesOverlay::FillRow(std::size_t index, int rank, const std::string& name, const std::string& value, bool own) {
    Row& row = _rows[index];
    // Clamped before the cast so that the index stays within the four colours: rank 2 gives 1, and
    // rank 7 is clamped to 4 and gives 3, the plain one.
    const std::size_t medal = static_cast<std::size_t>(std::clamp(rank, 1, 4) - 1);
    row.Marked = own;
    row.Background->SetColor(own ? RowPlayer : RowPlain);
    row.Badge->SetColor(RankColors[medal]);
    row.BadgeText->SetText(std::to_string(rank));
    row.Title->SetText(name);
    row.Title->SetColor(Ink);
    row.Detail->SetText("");
    row.Value->SetText(value);
    row.Value->SetColor(Ink);
    row.Watch = {};
    row.Watch.Rank = rank;
    row.WatchButton->SetActive(false);
}

void ServicesOverlay::SetRowRun(std::size_t index, bool fromServer, std::int64_t runId, std::int64_t score) {
    Row& row = _rows[index];
    // FillRow must have run for this row just before: it hid the button and cleared the request,
    // so returning here leaves a row that cannot be watched. The name, the rank and the own mark
    // of the request also come from what it wrote.
    if (runId == 0 || !_watchListener) return;
    row.Watch.FromServer = fromServer;
    row.Watch.RunId = runId;
    row.Watch.Name = row.Title->GetText();
    row.Watch.Score = score;
    row.Watch.Own = row.Marked;
    row.WatchButton->SetActive(true);
}

void ServicesOverlay::SetTitle(std::string_view title) {
    // A title longer than the card is shrunk to its width rather than cut: it says what the rows are.
    _screenTitle->SetFontSize(TitleSize);
    // Measured at full size, since a size left from an earlier long title would falsify the width.
    // A title 1075 wide is then set at 80 * 860 / 1075 = 64.
    _screenTitle->SetText(title);
    const float width = _screenTitle->PreferredWidth();
    if (width > TitleWidth) _screenTitle->SetFontSize(TitleSize * TitleWidth / width);
}

void ServicesOverlay::SetBoard(const OnlineGameServices::Board* board) {
    _board = board;
    // The pointer alone changes no revision number, so without this the old rows would stay until
    // something else changed.
    Refresh();
}

void ServicesOverlay::FillLeaderboard(std::size_t& count) {
    const std::string& boardId = _services->OpenLeaderboardId();
    // A board given through SetBoard wins over the client's, even when the client is open. If
    // neither applies, the device's own runs are listed further down.
    if (_board != nullptr || (_online != nullptr && _online->IsOpen())) {
        // The server's board: its top rows, then those around the player that the top does not hold.
        SetTitle("Leaderboard");
        const OnlineGameServices::Board& board = _board != nullptr ? *_board : _online->CurrentBoard();
        int lastRank = 0;
        for (const auto* part : {&board.Top, &board.Around}) {
            for (const OnlineGameServices::BoardRow& entry : *part) {
                // Both parts must be in rising order of rank. With a top of 1 to 10 and 9 to 13
                // around the player, 9 and 10 are skipped and 11 to 13 follow. A row that repeats
                // the last rank is skipped as well.
                if (count == MaxRows || entry.Rank <= lastRank) continue;
                lastRank = entry.Rank;
                FillRow(count, entry.Rank, entry.Name, std::to_string(entry.Score), entry.IsPlayer);
                // The index is advanced only here, after FillRow and SetRowRun have both worked on
                // the same row.
                SetRowRun(count++, true, entry.RunId, entry.Score);
            }
        }
        std::string figure = board.Loaded ? "You have no run on this board yet" : "Loading the board";
        // Later cases replace earlier ones: an error replaces the loading or no-run text, a known
        // rank replaces the error, and a watch status replaces them all.
        if (!board.Error.empty()) figure = "The board could not be loaded: " + board.Error;
        if (board.PlayerRank)
            figure = "Your rank: " + std::to_string(*board.PlayerRank) + " of " + std::to_string(board.Size);
        SetProgress(_watchStatus.empty() ? figure : _watchStatus, -1.0f);
        return;
    }
    // No server: only what this device holds, and said so.
    SetTitle(LocalGameServices::DeviceBoardTitle);
    const auto entries = _services->Leaderboard(boardId);
    for (const auto& entry : entries) {
        if (count == MaxRows) break;
        FillRow(count, entry.Rank, entry.PlayerName, entry.FormattedValue, entry.IsLocalPlayer);
        // Set after FillRow, which empties the detail. ShowRows then moves this row's title up to
        // make room for it.
        if (entry.Rank == 1) _rows[count].Detail->SetText("YOUR BEST");
        SetRowRun(count, false, entry.RunId, entry.Value);
        ++count;
    }
    // The count is that of all kept runs, even when more exist than there are rows. The track is
    // hidden, as runs have no total to measure against.
    SetProgress(!_watchStatus.empty() ? _watchStatus
                : entries.empty()     ? "You have no score here yet"
                                      : std::to_string(entries.size()) + (entries.size() == 1 ? " run" : " runs") +
                                        " kept on this device",
                -1.0f);
}

void ServicesOverlay::RefreshScreen() {
    const unsigned onlineRevision = _online != nullptr ? _online->Revision() : 0u;
    // Both numbers must be unchanged to skip the work. Refresh sets the shown number to ~0u, which
    // differs from the services' current one, so the next LateUpdate refills the screen even
    // though nothing was counted there. Without a client the online number stays 0.
    if (_services->Revision() == _shownRevision && onlineRevision == _shownOnlineRevision) return;
    _shownRevision = _services->Revision();
    _shownOnlineRevision = onlineRevision;
    const LocalGameServices::Screen screen = _services->OpenScreen();
    _screenLayer->SetActive(screen != LocalGameServices::Screen::None);
    // Closing the leaderboard or going to the achievements drops the watch status, so a message
    // about one run does not greet the player at the next opening.
    if (screen != LocalGameServices::Screen::Leaderboard) _watchStatus.clear();
    std::size_t count = 0;
    const bool achievements = screen == LocalGameServices::Screen::Achievements;
    if (screen == LocalGameServices::Screen::Leaderboard) {
        FillLeaderboard(count);
    } else if (screen == LocalGameServices::Screen::Achievements) {
        SetTitle("Achievements");
        const auto entries = _services->Achievements();
        std::size_t unlocked = 0;
        for (const auto& entry : entries) {
            unlocked += entry.Unlocked ? 1 : 0;
            // Goes on instead of stopping, because the achievements without a row still count
            // towards the unlocked figure.
            if (count == MaxRows) continue;
            Row& row = _rows[count++];
            // The row may have held a run before. Both the request and the button are reset, since
            // PressWatch relies on the first and the layout on the second.
            row.Watch = {};
            row.WatchButton->SetActive(false);
            row.Marked = entry.Unlocked;
            row.Background->SetColor(entry.Unlocked ? RowUnlocked : RowLocked);
            row.Badge->SetColor(entry.Unlocked ? Decide : LockedBadge);
            row.BadgeText->SetCodePoint(entry.Unlocked ? Icons::Check : Icons::Lock);
            row.Title->SetText(entry.Info.Name);
            row.Title->SetColor(entry.Unlocked ? Ink : LockedInk);
            row.Detail->SetText(entry.Info.Description);
            // Only the first ten characters are kept, the date without the time of day.
            row.Value->SetText(entry.Unlocked ? LocalGameServices::FormatUtc(entry.UnlockedAtUtc).substr(0, 10) : "LOCKED");
            row.Value->SetColor(entry.Unlocked ? Decide : LockedInk);
        }
        // An empty list gives a fraction of 0 and so avoids dividing by zero; the track stays
        // visible and empty.
        SetProgress(std::to_string(unlocked) + " of " + std::to_string(entries.size()) + " unlocked",
                    entries.empty() ? 0.0f : static_cast<float>(unlocked) / static_cast<float>(entries.size()));
    }
    // With no screen open count is 0 and the rows are hidden. The title and the figure are not
    // cleared, so ScreenTitle and ScreenProgress still return the last texts.
    ShowRows(count, achievements);
}

bool ServicesOverlay::IsScreenShown() const { return _screenLayer->IsActiveSelf(); }

const std::string& ServicesOverlay::ScreenTitle() const { return _screenTitle->GetText(); }
const std::string& ServicesOverlay::ScreenProgress() const { return _screenProgress->GetText(); }

const std::string& ServicesOverlay::ToastShown() const {
    // Static because a reference is returned: a local empty string would be gone before the caller
    // could read it.
    static const std::string none;
    return _toast->IsActiveSelf() ? _toastText->GetText() : none;
}

void ServicesOverlay::PressDecide() {
    // Answers the dialog whose texts are on screen, not the newest in the list, so a dialog opened
    // since the last refresh is not answered unseen. The layer itself changes at the next
    // RefreshDialog.
    if (_shownDialog != 0) NativeDialog::Answer(_shownDialog, true);
}
void ServicesOverlay::PressCancel() {
    if (_shownDialog != 0) NativeDialog::Answer(_shownDialog, false);
}
void ServicesOverlay::PressClose() { _services->CloseScreen(); }

void ServicesOverlay::PressWatch(std::size_t row) {
    // PressWatch can be called without a click, so the row is checked here too: hidden rows, rows
    // without a kept run and a missing listener do nothing.
    if (row >= _rowsShown || _rows[row].Watch.RunId == 0 || !_watchListener) return;
    // The listener gets a reference into the row. It may call SetWatchStatus meanwhile, as that
    // only marks the screen for a refill and leaves the row untouched until LateUpdate.
    _watchListener(_rows[row].Watch);
}

void ServicesOverlay::SetWatchStatus(std::string text) {
    _watchStatus = std::move(text);
    Refresh();
}

void ServicesOverlay::ShowWatching(std::string_view caption, bool loading) {
    _watchLayer->SetActive(true);
    _watchCover->SetActive(loading);
    // May be called repeatedly with the same caption; the text is set only when it differs.
    if (_watchCaption->GetText() != caption) _watchCaption->SetText(caption);
}

void ServicesOverlay::HideWatching() { _watchLayer->SetActive(false); }

bool ServicesOverlay::IsWatchingShown() const { return _watchLayer->IsActiveSelf(); }
// The cover keeps its own flag when HideWatching turns off the layer, so both have to be tested.
bool ServicesOverlay::IsWatchCoverShown() const { return _watchLayer->IsActiveSelf() && _watchCover->IsActiveSelf(); }

bool ServicesOverlay::LeaveButtonContains(float x, float y) const {
    // A hidden layer never counts as hit, and the rectangle is read only after a layout has run,
    // since before that it has no valid place on the screen.
    return _watchLayer->IsActiveSelf() && _leaveButton->WasLaidOut() && _leaveButton->ScreenRect().Contains(x, y);
}

} // namespace Platform
