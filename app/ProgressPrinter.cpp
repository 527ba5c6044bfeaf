#include "app/ProgressPrinter.h"

#include <cstdio>

#include "app/AutoplayBot.h"
#include "game/path/PathGenerator.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"

namespace Skarn::App {

void ProgressPrinter::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    if (stage != Platform::FrameStage::FreeDestroyed || loop.IsSuspended()) return;
    const auto* path = Platform::FindObjectOfType<Velk::Games::Skarn::PathGenerator>();
    const long long pieces = path != nullptr ? path->PiecesRecycled() : 0;
    if (_piecesAtStart < 0) _piecesAtStart = pieces;
    if (Platform::Time::GameTime() < _next) return;
    const auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    std::printf("t=%3.0fs runs=%d best=%d gems=%d pieces=%lld\n", Platform::Time::GameTime(),
                _bot != nullptr ? _bot->Runs() : 0, save != nullptr ? save->GetHighestScore() : 0,
                save != nullptr ? save->GetGems() : 0, pieces - _piecesAtStart);
    std::fflush(stdout);
    _next += 1.0;
}

} // namespace Skarn::App
