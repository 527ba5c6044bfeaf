#pragma once
#include <vector>

#include "platform/core/Connection.h"
#include "platform/scene/Script.h"

namespace Platform {

class Button;
class GameObject;
class RectTransform;
class Text;

// The ad network's rewarded video on the desktop: a full-screen overlay shown while AdNetwork plays a
// video. It scrolls a short clip (the items the builder made, moving down through the clip's area and
// coming back at the top), counts the seconds left down, and its close button closes the video (before
// the end: without the reward). While it shows, its backdrop takes every tap, so nothing under it reacts.
//
// Sits on the root of its own canvas; the builder sets the fields before the object wakes.
class RewardedVideoOverlay final : public Script {
public:
    GameObject* Screen = nullptr;        // the shown part: backdrop, clip, countdown, close button
    Text* Countdown = nullptr;           // whole seconds left
    Button* CloseButton = nullptr;
    // Centred in the clip's area (y from -ClipHeight / 2 to ClipHeight / 2, growing downwards); they
    // scroll down through it.
    std::vector<RectTransform*> ClipItems;
    float ClipHeight = 1000.0f;
    float ClipSpeed = 400.0f;            // canvas units per second of real time

    void Awake() override;
    void Update() override;

private:
    void OnCloseClicked();
    void ShowFrame(double secondsLeft);

    std::vector<float> _clipStartY;  // each item's position when the clip begins
    int _shownSeconds = -1;
    Connection _closeConnection;
};

} // namespace Platform
