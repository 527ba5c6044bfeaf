/*
 * Polls the ad network each frame and mirrors its video state on screen; clip positions are
 * computed from the seconds left and the start positions recorded on waking, not moved step by
 * step.
 */
#include "platform/services/RewardedVideoOverlay.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {

void RewardedVideoOverlay::Awake() {
    if (CloseButton != nullptr) _closeConnection = CloseButton->OnClick().Connect(this, &RewardedVideoOverlay::OnCloseClicked);
    _clipStartY.reserve(ClipItems.size());
    for (RectTransform* item : ClipItems) _clipStartY.push_back(item->AnchoredPosition.y);
    if (Screen != nullptr) Screen->SetActive(false);
}

// Hides nothing itself: Update takes the screen down once the network reports no video.
void RewardedVideoOverlay::OnCloseClicked() { AdNetwork::CloseVideo(); }

void RewardedVideoOverlay::Update() {
    const bool showing = AdNetwork::IsVideoShowing();
    if (Screen != nullptr && Screen->IsActiveSelf() != showing) {
        Screen->SetActive(showing);
        // Forces the countdown text to be set on the next shown frame, whatever number the last
        // video ended on.
        _shownSeconds = -1;
    }
    if (showing) ShowFrame(AdNetwork::VideoSecondsLeft(Time::RealtimeSinceStartup()));
}

void RewardedVideoOverlay::ShowFrame(double secondsLeft) {
    // Rounded up, so 0.2 s left still reads 1.
    const int seconds = static_cast<int>(std::ceil(secondsLeft));
    if (Countdown != nullptr && seconds != _shownSeconds) Countdown->SetNumber(seconds);
    _shownSeconds = seconds;
    const double elapsed = AdNetwork::CurrentSettings().VideoSeconds - secondsLeft;
    const float travelled = static_cast<float>(elapsed) * ClipSpeed;
    for (std::size_t i = 0; i < ClipItems.size() && i < _clipStartY.size(); ++i) {
        // Canvas y grows downwards: down from the start position, wrapping from the bottom edge of the
        // clip back to its top.
        const float fromTop = _clipStartY[i] + ClipHeight * 0.5f + travelled;
        // With height 1000, start 400 and 200 travelled, fromTop is 1100, which wraps to 100 and
        // gives y -400.
        ClipItems[i]->AnchoredPosition.y = std::fmod(fromTop, ClipHeight) - ClipHeight * 0.5f;
    }
}

} // namespace Platform
