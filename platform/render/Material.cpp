/*
 * Keeps a material's colours in a fixed array and finds them by name through a linear search of
 * PropertyNames. The index is the only link between a name and its colour, so both arrays must
 * keep the same order. Unknown names give -1, which the accessors check before it is cast to an
 * unsigned index.
 */
#include "platform/render/Material.h"

#include <cassert>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace Platform {

Material::Material() : Material("Material", ShaderKind::Lit, Color(1.0f)) {}

// Only "_Color" comes from the caller; the other three entries are the defaults, listed in the
// order of PropertyNames.
Material::Material(std::string name, ShaderKind shader, const Color& color)
    : _name(std::move(name)), _shader(shader), _colors{color, Color(1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f)} {}

int Material::IndexOf(std::string_view property) {
    for (std::size_t i = 0; i < PropertyNames.size(); ++i) {
        if (PropertyNames[i] == property) return static_cast<int>(i);
    }
    return -1;
}

bool Material::HasProperty(std::string_view property) { return IndexOf(property) >= 0; }

Color Material::GetColor(std::string_view property) const {
    const int index = IndexOf(property);
    assert(index >= 0 && "unknown material property: use one of Material::PropertyNames");
    if (index < 0) {
        Log::Error("Material " + _name + ": no colour property " + std::string(property));
        return Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return _colors[static_cast<std::size_t>(index)];
}

void Material::SetColor(std::string_view property, const Color& color) {
    const int index = IndexOf(property);
    assert(index >= 0 && "unknown material property: use one of Material::PropertyNames");
    if (index < 0) {
        Log::Error("Material " + _name + ": no colour property " + std::string(property));
        return;
    }
    _colors[static_cast<std::size_t>(index)] = color;
}

void Material::Lerp(const Material& a, const Material& b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (std::size_t i = 0; i < PropertyCount; ++i) {
        // Entry i is read from both sources before it is written, and no other entry uses it, so
        // blending in place works.
        _colors[i] = a._colors[i] + (b._colors[i] - a._colors[i]) * t;
    }
}

} // namespace Platform
