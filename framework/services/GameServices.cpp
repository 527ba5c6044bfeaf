/*
 * Passes each service operation through two stages: the static method checks that the instance
 * exists, then the instance's method checks that it has an adapter. A missing stage turns the call
 * into a no-op, so callers need no platform checks of their own. InitGameServices fills both
 * stages and hands the adapter its receiver, so it has to run before an operation can have an
 * effect. Answers do not come back through here; the adapter calls the receiver directly.
 */
#include "framework/services/GameServices.h"

#include "framework/services/GameServicesFactory.h"

namespace Velk::ThirdParties::GameServices {

void GameServices::InitGameServices(GameServicesDelegate* delegateObject) {
    // Separate from the adapter check in Init: the instance can exist while its adapter is null.
    if (s_instance == nullptr) s_instance = std::make_unique<GameServices>();
    s_instance->Init(delegateObject);
}

void GameServices::Authenticate() {
    if (s_instance != nullptr) s_instance->AuthenticateGameServices();
}
void GameServices::SignOut() {
    if (s_instance != nullptr) s_instance->SignOutGameServices();
}
void GameServices::ShowAchievementsUI() {
    if (s_instance != nullptr) s_instance->ShowAchievementsUIGameServices();
}
void GameServices::ShowLeaderboardUI(const std::string& leaderboardID) {
    if (s_instance != nullptr) s_instance->ShowLeaderboardUIGameServices(leaderboardID);
}
void GameServices::UnlockAchievement(const std::string& achievementID) {
    if (s_instance != nullptr) s_instance->UnlockAchievementGameServices(achievementID);
}
void GameServices::ReportScore(const std::string& leaderboardID, int score) {
    if (s_instance != nullptr) s_instance->ReportScoreGameServices(leaderboardID, score);
}
void GameServices::GetScore(const std::string& leaderboardID) {
    if (s_instance != nullptr) s_instance->GetScoreGameServices(leaderboardID);
}
bool GameServices::IsAuthenticated() { return s_instance != nullptr && s_instance->IsAuthenticatedGameServices(); }

// The pointer is borrowed: the instance keeps ownership, and ResetForTests leaves it dangling.
GameServicesObject* GameServices::Adapter() { return s_instance != nullptr ? s_instance->_gameServices.get() : nullptr; }

// Destroys the adapter along with the instance, so the next InitGameServices makes a new one and
// accepts a different receiver.
void GameServices::ResetForTests() { s_instance.reset(); }

void GameServices::Init(GameServicesDelegate* delegateObject) {
    // A second start keeps the adapter and its receiver: the adapter is made once per run.
    if (_gameServices != nullptr) return;
    // A null result leaves the member null, so a later InitGameServices asks the factory again
    // instead of returning early.
    _gameServices = GameServicesFactory::InitGameServicesObject();
    // The receiver is handed over before the facade can forward any operation, so the answer to
    // the first Authenticate has somewhere to go.
    if (_gameServices != nullptr) _gameServices->Init(delegateObject);
}

void GameServices::AuthenticateGameServices() {
    if (_gameServices != nullptr) _gameServices->Authenticate();
}
void GameServices::SignOutGameServices() {
    if (_gameServices != nullptr) _gameServices->SignOut();
}
void GameServices::ShowAchievementsUIGameServices() {
    if (_gameServices != nullptr) _gameServices->ShowAchievementsUI();
}
void GameServices::ShowLeaderboardUIGameServices(const std::string& leaderboardID) {
    if (_gameServices != nullptr) _gameServices->ShowLeaderboardUI(leaderboardID);
}
void GameServices::UnlockAchievementGameServices(const std::string& achievementID) {
    if (_gameServices != nullptr) _gameServices->UnlockAchievement(achievementID);
}
void GameServices::ReportScoreGameServices(const std::string& leaderboardID, int score) {
    if (_gameServices != nullptr) _gameServices->ReportScore(leaderboardID, score);
}
void GameServices::GetScoreGameServices(const std::string& leaderboardID) {
    if (_gameServices != nullptr) _gameServices->GetScore(leaderboardID);
}
bool GameServices::IsAuthenticatedGameServices() { return _gameServices != nullptr && _gameServices->IsAuthenticated(); }

} // namespace Velk::ThirdParties::GameServices
