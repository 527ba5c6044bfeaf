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

namespace Skarn::App {
namespace {
// The screen in front: the first open panel, the settings before the main menu they lie over.
const char* ScreenShown() {
    using Velk::UI::VelkPanel;
    const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
    if (canvas == nullptr) return "none";
    const auto open = &VelkPanel::IsOpen;
    if (open(canvas->PanelSettings())) return "settings";
    if (open(canvas->PanelShop())) return "shop";
    if (open(canvas->PanelGame())) return "game";
    if (open(canvas->PanelGameOver())) return "gameover";
    if (open(canvas->PanelMainMenu())) return "menu";
    return "none";
}
} // namespace

void ProgressPrinter::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    if (stage != Platform::FrameStage::FreeDestroyed || loop.IsSuspended()) return;
    // A line of its own at the frame the screen in front changes: it tells when a screen takes taps.
    if (const char* screen = ScreenShown(); std::strcmp(screen, _screen) != 0) {
        std::printf("t=%6.2fs screen=%s\n", Platform::Time::GameTime(), screen);
        std::fflush(stdout);
        _screen = screen;
    }
    // The path is looked up only on the frames that need it: the first, and those that print.
    if (_piecesAtStart >= 0 && Platform::Time::GameTime() < _next) return;
    const auto* path = Platform::FindObjectOfType<Velk::Games::Skarn::PathGenerator>();
    const long long pieces = path != nullptr ? path->PiecesRecycled() : 0;
    if (_piecesAtStart < 0) _piecesAtStart = pieces;
    if (Platform::Time::GameTime() < _next) return;
    const auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    std::printf("t=%3.0fs runs=%d best=%d gems=%d pieces=%lld screen=%s\n", Platform::Time::GameTime(),
                _bot != nullptr ? _bot->Runs() : 0, save != nullptr ? save->GetHighestScore() : 0,
                save != nullptr ? save->GetGems() : 0, pieces - _piecesAtStart, ScreenShown());
    std::fflush(stdout);
    _next += 1.0;
}

} // namespace Skarn::App
