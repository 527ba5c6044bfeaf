#include "app/GameBoot.h"

#include <algorithm>
#include <cmath>

#include "app/SessionFiles.h"
#include "content/ContentRegistration.h"
#include "content/common/GameIcon.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/SplashScene.h"
#include "framework/services/Ads.h"
#include "framework/services/GameServices.h"
#include "content/ui/UiFonts.h"
#include "framework/utils/EncryptionHelper.h"
#include "game/path/PathLog.h"
#include "platform/audio/AudioSystem.h"
#include "platform/loop/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/services/RemoteSettings.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/ui/UiSystem.h"

namespace Skarn::App {
namespace {
// The desktop stand-ins of the ad network and the remote settings, fresh for every boot (the boot's
// Shutdown has reset them). The remote settings come from the named file alone when one is named (a
// missing one never arrives), else from remote-settings.json in the data directory when it exists,
// else from the published settings shipped beside game.json.
void ConfigureAdServices(const BootOptions& options, const std::string& contentDir) {
    Platform::AdNetwork::Settings network;
    network.FillRate = options.AdFillRate;
    network.Offline = options.Offline;
    network.Seed = options.Seed ^ 0xad5u;
    Platform::AdNetwork::Configure(network);
    Platform::RemoteSettings::Settings remote;
    const std::string& dataDir = Platform::PreferencesStore::Shared().DataDirectory();
    if (!options.RemoteSettingsFile.empty()) {
        remote.FilePath = options.RemoteSettingsFile;
    } else if (!dataDir.empty()) {
        remote.FilePath = dataDir + "/" + std::string(Platform::RemoteSettings::FileName);
    }
    if (options.RemoteSettingsFile.empty()) remote.FallbackPath = contentDir + "/" + std::string(Platform::RemoteSettings::FileName);
    remote.Files = options.StoreFiles;
    remote.Offline = options.Offline;
    Platform::RemoteSettings::Configure(remote);
}

// The desktop stand-ins of the game services (the local account in the data directory) and of the native
// dialog, fresh for every boot (the boot's Shutdown has closed the account); the achievements the account
// knows come from the definitions.
void ConfigureGameServices(const BootOptions& options) {
    Platform::LocalGameServices& services = Platform::LocalGameServices::Shared();
    services.SetOffline(options.Offline);
    // Unlock times come from the one clock the game reads, so a session's recording holds them too.
    services.SetUtcClock([] {
        return (Platform::UtcClock::NowTicks() - Platform::UtcClock::UnixEpochTicks) / Platform::UtcClock::TicksPerSecond;
    });
    const Velk::Games::Skarn::GameServicesDef& definitions = Content::Definitions().gameServices;
    const std::vector<std::string>& ids = definitions.AchievementsHashes();
    std::vector<Platform::LocalGameServices::AchievementInfo> achievements;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Platform::LocalGameServices::AchievementInfo info{ids[i], ids[i], {}};
        if (i < definitions.Achievements.size()) {
            info.Name = definitions.Achievements[i].Name;
            info.Description = definitions.Achievements[i].Description;
        }
        achievements.push_back(std::move(info));
    }
    services.SetAchievements(std::move(achievements));
    // Without a data directory the account lives in memory for this run.
    const std::string& dataDir = Platform::PreferencesStore::Shared().DataDirectory();
    services.SetFileSystem(options.StoreFiles);
    if (!dataDir.empty()) services.Open(dataDir);
    // The session keeps its latest best run there (SessionKeeper); the leaderboard keeps the few best.
    services.SetBestRunSource(dataDir.empty() ? std::string() : dataDir + "/" + SessionFiles::BestRunFileName);
    Platform::NativeDialog::Install();
}

void ResetAdServices() {
    Velk::ThirdParties::Ads::Ads::Reset();
    // The game-services facade keeps its receiver, which dies with the scene: the next boot makes its own.
    Velk::ThirdParties::GameServices::GameServices::ResetForTests();
    Platform::LocalGameServices::Shared().Close();
    Platform::LocalGameServices::Shared().SetFileSystem(nullptr);
    Platform::AdNetwork::Reset();
    Platform::RemoteSettings::Reset();
}
} // namespace

GameBoot::GameBoot() = default;
GameBoot::~GameBoot() { Shutdown(); }

std::string GameBoot::Start(const BootOptions& options, std::unique_ptr<Platform::Backend> window) {
    // Leaves the engine, the services' stand-ins, the UI and the audio fresh, as after any shutdown.
    Shutdown();
    Platform::Application::ClearQuitRequest();
    Platform::Application::InstallQuitSignals();
    Platform::Random::InitState(options.Seed);

    if (auto error = Velk::Utils::EncryptionHelper::ConfigureFromEnvironment()) return *error;
    const std::string contentDir = Content::ContentDirectory(options.ContentDir);
    if (std::string error = Content::LoadContent(contentDir + "/game.json"); !error.empty()) {
        return error;
    }
    // A store that cannot be opened is logged and the game goes on with an empty record in memory.
    Platform::PreferencesStore::Shared().SetFileSystem(options.StoreFiles);
    Platform::PreferencesStore::Shared().Open(options.DataDir);
    _storeOpen = true;
    ConfigureAdServices(options, contentDir);
    ConfigureGameServices(options);
    Content::RegisterScenes();
    Platform::UtcClock::Reset();
    Platform::UtcClock::SetOffsetSeconds(static_cast<double>(options.ClockOffsetSeconds));

    _layoutSize = options.LayoutSize;
    if (window) {
        _backend = std::move(window);
        // The time between the two sessions is no frame's: the next frame measures from here.
        _backend->NextFrameDelta();
    } else {
        _backend = options.Headless
                       ? Platform::MakeHeadlessBackend(options.Rendering, options.HeadlessFrameTime, options.Width, options.Height)
                       : Platform::MakeWindowBackend({"Skarn", options.Width, options.Height, true,
                                                      options.FixedFrames ? options.HeadlessFrameTime : 0.0f});
        if (std::string error = _backend->Init(); !error.empty()) {
            Shutdown();
            return error;
        }
    }
    // The window copies the icon; headless backends ignore it.
    _backend->SetWindowIcon(*Content::GameIcon::Make());
    _loop = std::make_unique<Platform::FrameLoop>(*_backend);
    // The UI: fonts baked once per process (a missing font file is logged and its text left out), pointer
    // events before the scripts' frame, layout and the draw list after LateUpdate, headless too.
    Content::UiFonts::Load();
    _loop->SetStageWork(Platform::FrameStage::UiPointerEvents, [] { Platform::UiSystem::Get().DispatchPointerEvents(); });
    // Without a renderer (headless, not drawing) nothing reads the draw list: only the layout is made.
    _loop->SetStageWork(Platform::FrameStage::UiLayout, [this] {
        int width = 0, height = 0;
        LayoutSize(width, height);
        Platform::UiSystem::Get().Layout(width, height, _renderer != nullptr);
    });
    // The backend's sound output (silent when there is no device); requests reach it in the audio stage.
    Platform::AudioSystem::SetDevice(&_backend->Audio());
    _loop->SetStageWork(Platform::FrameStage::Audio, [] { Platform::AudioSystem::Flush(); });
    if (_backend->CanRender()) {
        _renderer = std::make_unique<Platform::Renderer>();
        _loop->SetStageWork(Platform::FrameStage::DrawWorld, [this] {
            int width = 0, height = 0;
            LayoutSize(width, height);
            PlaceFrame(width, height);
            _renderer->Render(width, height);
        });
        // The screens over the world, from the draw list of this frame's layout.
        _loop->SetStageWork(Platform::FrameStage::DrawUi, [this] {
            int width = 0, height = 0;
            LayoutSize(width, height);
            _renderer->RenderUi(Platform::UiSystem::Get().DrawList(), width, height);
        });
    }
    // The window shows at most 60 frames a second even where vsync is not available.
    Platform::Application::SetTargetFrameRate(options.Headless || options.FixedFrames ? 0 : 60);

    if (!options.PathLogFile.empty() && !Velk::Games::Skarn::PathLog::Open(options.PathLogFile)) {
        const std::string error = "cannot write the path log " + options.PathLogFile;
        Shutdown();
        return error;
    }
    // Drawn above every scene, and kept across scene loads. Its native dialog holds the app's focus while
    // it shows, as on a phone: the game stands still under the question.
    _loop->SetSystemWindow(Platform::ServicesOverlay::Create(Platform::LocalGameServices::Shared(),
                                                            &Platform::OnlineGameServices::Shared()));
    const std::string scene = options.FirstScene.empty() ? Content::SplashScene::Name : options.FirstScene;
    if (Platform::SceneManager::LoadScene(scene) == nullptr) {
        Shutdown();
        return "the scene " + scene + " could not be loaded";
    }
    return {};
}

void GameBoot::LayoutSize(int& width, int& height) const {
    width = _backend->Width();
    height = _backend->Height();
    if (!_layoutSize) return;
    int w = 0, h = 0;
    _layoutSize(w, h);
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
}

void GameBoot::PlaceFrame(int layoutWidth, int layoutHeight) {
    const int width = _backend->Width(), height = _backend->Height();
    if ((layoutWidth == width && layoutHeight == height) || width <= 0 || height <= 0) {
        _renderer->SetFrameArea(0, 0, 0, 0);
        return;
    }
    const double scale = std::min(static_cast<double>(width) / layoutWidth, static_cast<double>(height) / layoutHeight);
    const int areaWidth = std::clamp(static_cast<int>(std::lround(layoutWidth * scale)), 1, width);
    const int areaHeight = std::clamp(static_cast<int>(std::lround(layoutHeight * scale)), 1, height);
    _renderer->SetFrameArea((width - areaWidth) / 2, (height - areaHeight) / 2, areaWidth, areaHeight);
}

void GameBoot::WindowToLayout(float x, float y, float& layoutX, float& layoutY) const {
    layoutX = x;
    layoutY = y;
    int layoutWidth = 0, layoutHeight = 0;
    LayoutSize(layoutWidth, layoutHeight);
    const int width = _backend->Width(), height = _backend->Height();
    if ((layoutWidth == width && layoutHeight == height) || width <= 0 || height <= 0 || layoutWidth <= 0 ||
        layoutHeight <= 0) {
        return;
    }
    // As PlaceFrame fits the frame: scaled to fit, centred.
    const double scale = std::min(static_cast<double>(width) / layoutWidth, static_cast<double>(height) / layoutHeight);
    const double left = (width - std::clamp(static_cast<int>(std::lround(layoutWidth * scale)), 1, width)) / 2;
    const double top = (height - std::clamp(static_cast<int>(std::lround(layoutHeight * scale)), 1, height)) / 2;
    layoutX = static_cast<float>((x - left) / scale);
    layoutY = static_cast<float>((y - top) / scale);
}

std::unique_ptr<Platform::Backend> GameBoot::ShutdownKeepingBackend() {
    _keepBackend = true;
    Shutdown();
    _keepBackend = false;
    return std::move(_keptBackend);
}

void GameBoot::Shutdown() {
    if (_loop) {
        _loop->SetSystemWindow(nullptr);  // the overlay goes with the engine's objects
        _loop->Shutdown();
        _loop.reset();
    } else {
        Platform::Engine::Get().Reset();
    }
    // After the loop's shutdown: the service threads are joined and the services' objects are gone.
    ResetAdServices();
    Platform::NativeDialog::Uninstall();
    Velk::Games::Skarn::PathLog::Close();
    Platform::UiSystem::Get().Reset();
    Platform::AudioSystem::Reset();  // before the backend and its device go
    _renderer.reset();
    if (_keepBackend) {
        _keptBackend = std::move(_backend);
    } else {
        _backend.reset();
    }
    if (_storeOpen) {
        Platform::PreferencesStore::Shared().Close();
        Platform::PreferencesStore::Shared().SetFileSystem(nullptr);
        _storeOpen = false;
    }
}

} // namespace Skarn::App
