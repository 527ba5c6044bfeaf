#pragma once
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace Testing {

inline constexpr const char* DisplayFontFile = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline constexpr const char* IconFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// A headless engine with the UI: canvases and boxes made in a line, layout and pointer taps driven
// directly (no frame loop needed).
class UiTestWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Platform::UiSystem::Get().Reset();
    }
    void TearDown() override {
        Platform::UiSystem::Get().Reset();
        TestWorld::TearDown();
    }

    Platform::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0,
                                     Platform::Canvas::Scaling scaling = Platform::Canvas::Scaling::FitReference) {
        Platform::GameObject* object = Make(name);
        object->AddComponent<Platform::RectTransform>();
        auto* canvas = object->AddComponent<Platform::Canvas>();
        canvas->SetSortOrder(sortOrder);
        canvas->ScaleMode = scaling;
        return object;
    }

    // A box pinned by anchor and pivot at the same point of its parent, with a solid image.
    Platform::GameObject* MakeBox(Platform::GameObject* parent, const std::string& name, Platform::Vector2 anchor,
                                  Platform::Vector2 position, Platform::Vector2 size, bool withImage = true) {
        Platform::GameObject* object = Make(name, parent);
        object->AddComponent<Platform::RectTransform>()->Place(anchor, position, size);
        if (withImage) object->AddComponent<Platform::Image>();
        return object;
    }

    // A trigger that writes "name:down", "name:up" and "name:click" to events.
    Platform::PointerEventTrigger* Listen(Platform::GameObject* object) {
        auto* trigger = object->AddComponent<Platform::PointerEventTrigger>();
        const std::string name = object->GetName();
        trigger->AddEntry(Platform::PointerEventType::Down, [this, name](const auto&) { events.push_back(name + ":down"); });
        trigger->AddEntry(Platform::PointerEventType::Up, [this, name](const auto&) { events.push_back(name + ":up"); });
        trigger->AddEntry(Platform::PointerEventType::Click, [this, name](const auto&) { events.push_back(name + ":click"); });
        return trigger;
    }

    void LayOut(int width = 1080, int height = 1920) { Platform::UiSystem::Get().Layout(width, height); }

    // A pointer down in one UI frame and its up in the next.
    void Press(float x, float y, int id = Platform::Input::MouseId) {
        Platform::Input::BeginFrame();
        Platform::Input::PushPointerDown(x, y, id);
        Platform::UiSystem::Get().DispatchPointerEvents();
    }
    void Release(float x, float y, int id = Platform::Input::MouseId) {
        Platform::Input::BeginFrame();
        Platform::Input::PushPointerUp(x, y, id);
        Platform::UiSystem::Get().DispatchPointerEvents();
    }
    void Tap(float x, float y) {
        Press(x, y);
        Release(x, y);
    }

    std::vector<std::string> events;
};

} // namespace Testing
