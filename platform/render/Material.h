#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/render/Color.h"

namespace Platform {

// How a material is drawn.
enum class ShaderKind {
    Lit,       // Lambert lighting from the main directional light plus ambient, then fog
    Unlit,     // the colour as is, then fog
    Sky,       // the sky gradient: "_TopColor" at the zenith down to the fog colour at the horizon
    Particle,  // soft round camera-facing particles, alpha blended
};

// A shader kind, a name and a fixed set of named colour properties:
//   "_Color"          main colour (white by default)
//   "_TopColor"       sky colour at the zenith (white by default)
//   "_EmissionColor"  added to the lit colour, for things that glow (black by default)
//   "_RimColor"       rim light of lit and unlit meshes: added where a face turns away from the eye, so
//                     shapes keep an edge of their own in front of similar shapes (black by default)
// Materials are plain values: copying makes an independent material, and Lerp blends two of them into
// this one without allocating, so a sky can be blended in place every frame.
class Material {
public:
    static constexpr std::size_t PropertyCount = 4;
    static constexpr std::array<std::string_view, PropertyCount> PropertyNames{"_Color", "_TopColor",
                                                                                "_EmissionColor", "_RimColor"};

    Material();
    Material(std::string name, ShaderKind shader, const Color& color);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    ShaderKind GetShader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }

    // Transparent materials are drawn after opaque ones, blended by alpha, without writing depth.
    bool IsTransparent() const { return _transparent; }
    void SetTransparent(bool transparent) { _transparent = transparent; }

    // "_Color".
    const Color& GetColor() const { return _colors[0]; }
    void SetColor(const Color& color) { _colors[0] = color; }

    // Any property of the fixed set. Naming another property is a programmer's error: it asserts (and, in
    // builds without assertions, logs an error and reads black / changes nothing).
    static bool HasProperty(std::string_view property);
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);

    // Sets every colour property of this material to the blend of a's and b's at t (clamped to [0, 1]);
    // the name, shader kind and transparency of this material stay. a and b may be this material.
    void Lerp(const Material& a, const Material& b, float t);

private:
    static int IndexOf(std::string_view property);

    std::string _name;
    ShaderKind _shader = ShaderKind::Lit;
    bool _transparent = false;
    std::array<Color, PropertyCount> _colors;
};

} // namespace Platform
