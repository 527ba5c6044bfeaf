#pragma once

// GLSL sources of the renderer's programs, without their version line: ShaderProgram puts the
// platform's first (GlApi::ShaderHeader), so they compile as GLSL 3.30 core and as GLSL ES 3.00. Only
// the renderer's own passes include this.
namespace Platform::BuiltinShaders {

// Fog shared by every program: linear in the distance to the camera.
#define SKARN_FOG_GLSL                                                              \
    "uniform vec3 uCameraPosition;\n"                                               \
    "uniform vec4 uFogColor;\n"                                                     \
    "uniform vec2 uFogRange;\n" /* start, end */                                    \
    "uniform int uFogEnabled;\n"                                                    \
    "float FogVisibility(vec3 worldPosition) {\n" /* 1 clear, 0 all fog */        \
    "    if (uFogEnabled == 0) return 1.0;\n"                                       \
    "    float distance = length(worldPosition - uCameraPosition);\n"               \
    "    float span = max(uFogRange.y - uFogRange.x, 1e-4);\n"                      \
    "    return clamp((uFogRange.y - distance) / span, 0.0, 1.0);\n"                \
    "}\n"                                                                          \
    "vec3 ApplyFog(vec3 color, vec3 worldPosition) {\n"                             \
    "    return mix(uFogColor.rgb, color, FogVisibility(worldPosition));\n"         \
    "}\n"

// Instanced meshes: per vertex position and normal, per instance model matrix, colour and normal matrix.
// Faces are flat (each corner of a face carries the face's normal), so lighting per vertex is exact; fog
// per vertex differs from fog per pixel only inside a triangle, by far less than a colour step at the
// sizes of this world's triangles. The fragment stage is left with nothing to compute.
inline constexpr const char* MeshVertex = SKARN_FOG_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in mat3 aNormalMatrix;  // the inverse transpose: normals stay perpendicular under any scale
uniform mat4 uViewProjection;
uniform int uLit;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform vec3 uRim;  // rim light: added where a face turns away from the eye, and dimmed less by fog
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(aNormalMatrix * aNormal);
    vec3 color = aColor.rgb;
    if (uLit != 0) {
        float lambert = max(dot(normal, -uLightDirection), 0.0);
        color *= uAmbient + uLightColor * lambert;
    }
    color += uEmission;
    float visible = FogVisibility(world.xyz);
    color = mix(uFogColor.rgb, color, visible);
    if (uRim != vec3(0.0)) {
        float facing = clamp(dot(normal, normalize(uCameraPosition - world.xyz)), 0.0, 1.0);
        float rim = 1.0 - facing;
        color += uRim * (rim * rim) * (0.35 + 0.65 * visible);
    }
    vColor = vec4(color, aColor.a);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* MeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The sky: one full-screen triangle behind everything; each pixel's view ray picks its colour by elevation.
inline constexpr const char* SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uHalfExtent;  // tan(fov / 2) * aspect, tan(fov / 2)
uniform vec3 uTopColor;
uniform vec3 uHorizonColor;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(uForward + uRight * (vNdc.x * uHalfExtent.x) + uUp * (vNdc.y * uHalfExtent.y));
    // Exactly the horizon colour at the horizon, then a soft band, then mostly the top colour: 1 - (1 - e)^3
    // of the elevation's sine e.
    float below = 1.0 - clamp(ray.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizonColor, uTopColor, 1.0 - below * below * below), 1.0);
}
)";

// Particles: camera-facing quads made from the vertex id, per instance centre, size and colour.
inline constexpr const char* ParticleVertex = SKARN_FOG_GLSL R"(
layout(location = 0) in vec4 aCenterSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    float halfSize = aCenterSize.w * 0.5;
    vec3 world = aCenterSize.xyz + (uCameraRight * vCorner.x + uCameraUp * vCorner.y) * halfSize;
    vColor = vec4(ApplyFog(aColor.rgb, world), aColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, length(vCorner)));
    if (alpha <= 0.004) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

// The UI: pixel positions (origin at the top left, y down) turned into clip space; texel times vertex colour.
inline constexpr const char* UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewportSize;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    vec2 ndc = aPosition / uViewportSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

inline constexpr const char* UiFragment = R"(
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoord) * vColor;
}
)";

#undef SKARN_FOG_GLSL

} // namespace Platform::BuiltinShaders
