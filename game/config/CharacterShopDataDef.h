#pragma once
#include <string>

namespace Velk::Games::Skarn {

struct CharacterShopDataDef {
    std::string Name;
    float Speed = 0.0f; // ring speed while this hero runs, degrees per second
    int Price = 0;      // gems
};

} // namespace Velk::Games::Skarn
