/*
 * Prints the state of a running game to standard output from a hook the frame loop calls after its
 * stages. On one stage of a frame it works out which screen is in front and prints a line if that
 * changed, then the leaderboard's rows if their figure changed, then a status line once the next
 * second of game time is reached. The members hold what was last printed and when the next status
 * line is due, which keeps unchanged frames silent. A missing canvas, overlay, path, save or bot
 * is tolerated and gives a default or no line.
 */
#include "app/ProgressPrinter.h"

#include <cstdio>
#include <cstring>

#include "app/AutoplayBot.h"
#include "game/path/PathGenerator.h"
#include "game/progression/SaveDataManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Skarn::App {
namespace {
// The screen in front: the first open panel, the settings before the main menu they lie over.
const char* ScreenShown() {
    using Velk::UI::VelkPanel;
    const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
    if (canvas == nullptr) return "none";
    // The services' screens lie over the panels.
    switch (Platform::LocalGameServices::Shared().OpenScreen()) {
        case Platform::LocalGameServices::Screen::Leaderboard: return "leaderboard";
        case Platform::LocalGameServices::Screen::Achievements: return "achievements";
        case Platform::LocalGameServices::Screen::None: break;
    }
    const auto open = &VelkPanel::IsOpen;
    if (open(canvas->PanelSettings())) return "settings";
    if (open(canvas->PanelShop())) return "shop";
    if (open(canvas->PanelGame())) return "game";
    if (open(canvas->PanelGameOver())) return "gameover";
    if (open(canvas->PanelMainMenu())) return "menu";
    return "none";
}
// Looked up by name on each call, so no pointer is kept that could go stale. Null when there is no
// object of that name, which the caller checks.
const Platform::ServicesOverlay* Overlay() {
    const Platform::GameObject* object = Platform::GameObject::Find(Platform::ServicesOverlay::ObjectName);
    return object != nullptr ? object->GetComponent<Platform::ServicesOverlay>() : nullptr;
}

void PrintBoard(const Platform::ServicesOverlay& overlay) {
    for (std::size_t i = 0; i < overlay.ScreenRowCount(); ++i) {
        const Platform::ServicesOverlay::Row& row = overlay.ScreenRow(i);
        std::printf("t=%6.2fs board rank=%s name=\"%s\" score=%s you=%d", Platform::Time::GameTime(),
                    row.BadgeText->GetText().c_str(), row.Title->GetText().c_str(), row.Value->GetText().c_str(),
                    row.Marked ? 1 : 0);
        const auto* watch = row.WatchButton->GetComponent<Platform::RectTransform>();
        // The position is added only for a row with a nonzero run id whose button has been laid
        // out; other rows end without a watch= part.
        if (row.Watch.RunId != 0 && watch->WasLaidOut()) {
            const Platform::Vector2 at = watch->ScreenCenter();
            std::printf(" watch=%.0f,%.0f", at.x, at.y);
        }
        std::printf("\n");
    }
    std::printf("t=%6.2fs board figure=\"%s\"\n", Platform::Time::GameTime(), overlay.ScreenProgress().c_str());
}
} // namespace

void ProgressPrinter::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    // Acting on a single stage keeps this to one pass per frame, and a suspended loop prints
    // nothing.
    if (stage != Platform::FrameStage::FreeDestroyed || loop.IsSuspended()) return;
    // A line of its own at the frame the screen in front changes: it tells when a screen takes taps.
    // Compared as text: equal literals need not share an address (ASan's builds keep each apart).
    if (const char* screen = ScreenShown(); std::strcmp(screen, _screen) != 0) {
        std::printf("t=%6.2fs screen=%s\n", Platform::Time::GameTime(), screen);
        std::fflush(stdout);
        // Keeping the bare pointer is fine because ScreenShown returns string literals, which live
        // as long as the program.
        _screen = screen;
    }
    if (std::strcmp(_screen, "leaderboard") == 0) {
        // The figure stands for the whole board: rows that change under the same figure are not
        // printed again. An empty figure equals the cleared _boardShown and prints nothing.
        if (const Platform::ServicesOverlay* overlay = Overlay(); overlay != nullptr && overlay->ScreenProgress() != _boardShown) {
            _boardShown = overlay->ScreenProgress();
            PrintBoard(*overlay);
            std::fflush(stdout);
        }
    } else if (!_boardShown.empty()) {
        // Forgetting the figure makes the rows print again when the board is reopened, even if
        // nothing on it changed.
        _boardShown.clear();
    }
    // The path is looked up only on the frames that need it: the first, and those that print.
    if (_piecesAtStart >= 0 && Platform::Time::GameTime() < _next) return;
    const auto* path = Platform::FindObjectOfType<Velk::Games::Skarn::PathGenerator>();
    const long long pieces = path != nullptr ? path->PiecesRecycled() : 0;
    // -1 means no baseline yet. With 40 pieces recycled at the first look and 55 later, the line
    // says pieces=15.
    if (_piecesAtStart < 0) _piecesAtStart = pieces;
    if (Platform::Time::GameTime() < _next) return;
    const auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    std::printf("t=%3.0fs runs=%d best=%d gems=%d pieces=%lld screen=%s\n", Platform::Time::GameTime(),
                _bot != nullptr ? _bot->Runs() : 0, save != nullptr ? save->GetHighestScore() : 0,
                save != nullptr ? save->GetGems() : 0, pieces - _piecesAtStart, ScreenShown());
    std::fflush(stdout);
    // Steps from the due time, not from the current time, so the lines do not drift: one printed
    // at 1.02 s still leaves 2.0 as the next. After a jump to 4.5 s with 2.0 due, three passes
    // print in a row until 5.0 is due.
    _next += 1.0;
}

} // namespace Skarn::App
