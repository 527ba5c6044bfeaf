#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class PanelShop;
}

namespace Skarn::Content {

// The shop ("PanelShop"): the back button, the title and the balance at the top, arrows at both sides of
// the hero model (which the camera's shop pose shows in the middle), and a card at the bottom with the
// hero's name, the speed bar and the buy button (the price with a gem, "USE" or "IN USE").
class PanelShopBuilder {
public:
    static Velk::Games::Skarn::PanelShop* Build(Platform::GameObject& canvas);
};

} // namespace Skarn::Content
