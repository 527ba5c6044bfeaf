#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Connection.h"
#include "platform/loop/SystemWindow.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/scene/Script.h"

namespace Platform {

class GameObject;
class Image;
class LocalGameServices;
class RectTransform;
class Text;

// What the desktop stand-ins show on screen, drawn with the UI toolkit above the game's canvases: the
// newest open native dialog (message, decide and cancel buttons), the game-services screen that is open
// (a card of rows under a title and a progress figure: the leaderboard, from the server when one is in
// use (its top rows, then the rows around the player, each with rank, name and score, the player's own
// row marked, "Your rank: N of M"), else this device's own best runs, titled as such, with no rivals; or the achievements with their names and descriptions, the unlocked
// ones green with a check and their date, the locked ones grey with a lock; a close button), and the
// toast of a new unlock. A dialog or a screen covers the
// game with a backdrop that takes the pointer, so taps do not reach the game behind it.
//
// Each leaderboard row with a kept recording (a server's run, or a run this device keeps) has a watch
// button while a watch listener is set; a tap on it is handed to the watch listener, and the screen then says what the listener reports
// (SetWatchStatus: "Loading the run", or why the run cannot be watched). While a watched run plays, the
// watching layer shows above the game (ShowWatching): a cover with "Loading the run" while the session
// before the run is played through, then a bar with what is watched and a leave button. Nothing of that
// layer takes the pointer: the watched session's own recorded taps must reach the game under it, so the
// app tests the leave button against the live pointer itself (LeaveButtonContains).
//
// Create makes it on its own object in the persistent scene; it follows the stand-ins' state every frame
// and rebuilds its texts only when that state changed.
//
// An open native dialog is a system window, as on a phone: handed to the frame loop (SetSystemWindow), it
// holds the app's focus while it shows, so the game stands still under the question and goes on where
// it was after the answer. Its buttons answer it, and so does the back key (Escape), as a cancel.
class ServicesOverlay : public Script, public SystemWindow {
public:
    static constexpr const char* ObjectName = "ServicesOverlay";
    static constexpr int SortOrder = 1000;

    // services: the stand-in whose screens and toast are shown (not owned; it outlives the overlay).
    // online: the server's client whose board the leaderboard shows while it is open (null: none).
    static ServicesOverlay* Create(LocalGameServices& services, OnlineGameServices* online = nullptr);

    void LateUpdate() override;

    // Shows board on the leaderboard screen in place of the server client's (not owned; it outlives the
    // screen; the screen follows its changes after Refresh). Null: the client's again, or the device's.
    void SetBoard(const OnlineGameServices::Board* board);
    void Refresh() { _shownRevision = ~0u; }

    // A watch button pressed: the row's run and who made it.
    struct WatchRequest {
        bool FromServer = false;  // RunId is the server's run (OnlineGameServices::DownloadRun), else the
                                  // device's kept run (LocalGameServices::RunPath)
        std::int64_t RunId = 0;
        int Rank = 0;
        std::string Name;
        std::int64_t Score = 0;
        bool Own = false;  // the player's own run
    };
    // Null: no row shows a watch button (a session that cannot watch: a replay, a scratch record).
    void SetWatchListener(std::function<void(const WatchRequest&)> listener) {
        _watchListener = std::move(listener);
        Refresh();
    }
    // Shown on the leaderboard screen in place of its figure until the screen closes (empty: the figure).
    void SetWatchStatus(std::string text);
    const std::string& WatchStatus() const { return _watchStatus; }
    // The watching layer: caption says what is watched; loading covers the game with "Loading the run".
    void ShowWatching(std::string_view caption, bool loading);
    void HideWatching();
    bool IsWatchingShown() const;
    bool IsWatchCoverShown() const;
    // Whether the point (pixels of the laid-out screen) is on the watching layer's leave button.
    bool LeaveButtonContains(float x, float y) const;
    RectTransform* LeaveButton() const { return _leaveButton; }

    // SystemWindow: shown while a native dialog is open.
    bool IsShown() const override;
    void SystemFrame() override;

    // The screen's rows, made once; the open screen shows the first ScreenRowCount of them.
    // The server's board: its top 10, then the rows around the player below it.
    static constexpr std::size_t MaxRows = 16;
    struct Row {
        GameObject* Object = nullptr;
        Image* Background = nullptr;
        Image* Badge = nullptr;   // rank medal, or the achievement's lock or check
        Text* BadgeText = nullptr;
        Text* Title = nullptr;    // player name, or achievement name
        Text* Detail = nullptr;   // "YOU" on the player's row; the achievement's description
        Text* Value = nullptr;    // the score; the unlock date or "LOCKED"
        bool Marked = false;      // the player's row, or an unlocked achievement
        GameObject* WatchButton = nullptr;  // shown on leaderboard rows whose run is kept
        WatchRequest Watch;                 // what the watch button asks for
    };

    // For tests and the bot: the dialog on top (0 when none), the visible texts.
    int ShownDialogId() const { return _shownDialog; }
    bool IsScreenShown() const;
    const std::string& ToastShown() const;
    const std::string& ScreenTitle() const;
    // The progress figure under the title: the player's rank, or the achievements unlocked.
    const std::string& ScreenProgress() const;
    std::size_t ScreenRowCount() const { return _rowsShown; }
    const Row& ScreenRow(std::size_t index) const { return _rows[index]; }

    // The buttons' actions (also what a click on them does).
    void PressDecide();
    void PressCancel();
    void PressClose();
    void PressWatch(std::size_t row);

private:
    void Build();
    void RefreshDialog();
    void RefreshScreen();
    void BuildRows(GameObject& card);
    // Shows count rows, spread over the rows' area; valueBesideTitle: the value on the title's line.
    void ShowRows(std::size_t count, bool valueBesideTitle);
    void SetProgress(const std::string& figure, float fraction);

    void SetTitle(std::string_view title);
    void FillLeaderboard(std::size_t& count);
    void FillRow(std::size_t index, int rank, const std::string& name, const std::string& value, bool own);
    // The row's watch button: shown for a kept run (runId not 0).
    void SetRowRun(std::size_t index, bool fromServer, std::int64_t runId, std::int64_t score);

    LocalGameServices* _services = nullptr;
    OnlineGameServices* _online = nullptr;
    const OnlineGameServices::Board* _board = nullptr;
    unsigned _shownOnlineRevision = ~0u;
    GameObject* _dialogLayer = nullptr;
    Text* _dialogMessage = nullptr;
    Text* _decideLabel = nullptr;
    Text* _cancelLabel = nullptr;
    GameObject* _screenLayer = nullptr;
    RectTransform* _screenCard = nullptr;
    Text* _screenTitle = nullptr;
    Text* _screenProgress = nullptr;
    GameObject* _progressTrack = nullptr;
    RectTransform* _progressFill = nullptr;
    Row _rows[MaxRows];
    std::size_t _rowsShown = 0;
    GameObject* _toast = nullptr;
    Text* _toastText = nullptr;
    std::size_t _toastRoom = 0;  // the toast text's room: the longest toast the services can show
    int _shownDialog = 0;
    unsigned _shownRevision = ~0u;
    std::array<Connection, 3> _buttonConnections;  // close, cancel, decide
    std::array<Connection, MaxRows> _watchConnections;
    std::function<void(const WatchRequest&)> _watchListener;
    std::string _watchStatus;
    GameObject* _watchLayer = nullptr;
    GameObject* _watchCover = nullptr;
    Text* _watchCaption = nullptr;
    RectTransform* _leaveButton = nullptr;
};

} // namespace Platform
