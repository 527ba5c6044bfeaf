/*
 * Holds the scene-wide drawing settings in one file-local struct that the static accessors read
 * and write directly. Setters store what they are given; Renderer fetches the values again in each
 * frame it draws, so a change shows from the next one.
 */
#include "platform/render/RenderSettings.h"

namespace Platform {
namespace {
struct State {
    bool fogEnabled = true;
    Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Material* skybox = nullptr;
    Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
};
State s_state;
} // namespace

bool RenderSettings::IsFogEnabled() { return s_state.fogEnabled; }
void RenderSettings::SetFogEnabled(bool enabled) { s_state.fogEnabled = enabled; }
// Refers to the live state, so a reference held across SetFogColor or Reset sees the new colour.
const Color& RenderSettings::GetFogColor() { return s_state.fogColor; }
void RenderSettings::SetFogColor(const Color& color) { s_state.fogColor = color; }
float RenderSettings::GetFogStartDistance() { return s_state.fogStart; }
void RenderSettings::SetFogStartDistance(float distance) { s_state.fogStart = distance; }
float RenderSettings::GetFogEndDistance() { return s_state.fogEnd; }
void RenderSettings::SetFogEndDistance(float distance) { s_state.fogEnd = distance; }
Material* RenderSettings::GetSkybox() { return s_state.skybox; }
void RenderSettings::SetSkybox(Material* material) { s_state.skybox = material; }
const Color& RenderSettings::GetAmbientLight() { return s_state.ambient; }
void RenderSettings::SetAmbientLight(const Color& color) { s_state.ambient = color; }
// The member initialisers of State are the single source of the defaults. The skybox pointer goes
// back to null and its material is not deleted.
void RenderSettings::Reset() { s_state = State{}; }

} // namespace Platform
