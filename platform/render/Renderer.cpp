/*
 * Turns the live mesh renderers and particle systems into OpenGL draw calls. Render clears the
 * surface, builds a View from the main camera and light, then collects batches, uploads their
 * instances and draws opaque batches, sky, transparent batches and particles in that order.
 * Batches address slices of one instance array, so the upload must precede both DrawBatches calls.
 * Mesh buffers are made at first draw and tracked in _uploaded, so they can be freed whether the
 * mesh or the renderer goes first. A non-empty _error from construction turns Render and RenderUi
 * into no-ops. RenderUi adds to statistics that Render resets, so it belongs after Render in a
 * frame.
 */
#include "platform/render/Renderer.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/UiPass.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {
// Lets the static ReleaseMeshHook find the instance that owns the GPU objects; set by the
// constructor and cleared by the destructor.
Renderer* s_active = nullptr;

// Whether OpenGL's error flag is read after every frame, not only the first (see CheckGlError).
#if defined(SKARN_GL_CHECKS) || !defined(NDEBUG)
constexpr bool CheckEveryFrame = true;
#else
// Render and RenderUi still check once each, remembered in _checkedWorld and _checkedUi.
constexpr bool CheckEveryFrame = false;
#endif

} // namespace

// What one frame sees: the camera's matrices and axes, the view frustum, the light and fog.
struct Renderer::View {
    Matrix4 ViewProjection{1.0f};
    Vector3 CameraPosition{0.0f};
    Vector3 Right{1, 0, 0}, Up{0, 1, 0}, Forward{0, 0, 1};
    // Tangent of half the vertical field of view; the horizontal one is this times Aspect.
    float TanHalfFov = 0.577f;
    float Aspect = 1.0f;
    // Left, right, bottom, top, near, far. The xyz part is a unit normal pointing into the
    // frustum, so dot(xyz, p) + w is the signed distance of p, negative outside.
    Vector4 Planes[6];
    Vector3 LightDirection{0, -1, 0};
    // Colour times intensity; stays zero when there is no main light.
    Vector3 LightColor{0.0f};
    Vector3 Ambient{0.0f};
};

// Each step runs only while _error is empty, so the first failure is the one reported. After a
// failure the constructor returns before making its own buffers and vertex arrays, whose names the
// destructor therefore tests against 0.
Renderer::Renderer()
    : _meshProgram(std::make_unique<ShaderProgram>()),
      _skyProgram(std::make_unique<ShaderProgram>()),
      _particleProgram(std::make_unique<ShaderProgram>()) {
    // s_active and the mesh hook are single slots: a second renderer would take them over, and
    // whichever died first would clear them for both.
    assert(s_active == nullptr && "only one Renderer may live at a time: destroy the old one first");
    s_active = this;
    Mesh::s_releaseGpu = &Renderer::ReleaseMeshHook;

    _error = GlApi::CheckContext();
    if (_error.empty()) _error = _meshProgram->Build("mesh", BuiltinShaders::MeshVertex, BuiltinShaders::MeshFragment);
    if (_error.empty()) _error = _skyProgram->Build("sky", BuiltinShaders::SkyVertex, BuiltinShaders::SkyFragment);
    if (_error.empty()) {
        _error = _particleProgram->Build("particle", BuiltinShaders::ParticleVertex, BuiltinShaders::ParticleFragment);
    }
    if (_error.empty()) {
        _uiPass = std::make_unique<UiPass>();
        _error = _uiPass->Error();
    }
    if (!_error.empty()) {
        Log::Error("Renderer: " + _error);
        return;
    }

    LookUpUniforms();
    // A core profile context refuses to draw without a bound vertex array, even when no attribute
    // is read; DrawSky binds this one.
    glGenVertexArrays(1, &_emptyVertexArray);
    glGenBuffers(1, &_instanceBuffer);
    glGenBuffers(1, &_particleBuffer);
    glGenVertexArrays(1, &_particleVertexArray);
    glBindVertexArray(_particleVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // Attribute 0 is position and size, attribute 1 the colour, 16 bytes further on. Divisor 1
    // advances them once per particle, so all four corners of a quad read the same values. The
    // pointers remember _particleBuffer, so DrawParticles only has to refill that buffer.
    for (GLuint attribute = 0; attribute < 2; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              GlBuffers::ByteOffset(attribute * sizeof(Vector4)));
        glVertexAttribDivisor(attribute, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // These vectors are cleared, not freed, each frame, so they stop allocating once they have
    // grown to the largest frame.
    _items.reserve(1024);
    _batches.reserve(128);
    _instances.reserve(1024);
    _particles.reserve(512);
    // Reads an error raised during setup here, so the first frame is not blamed for it.
    CheckGlError();
}

// ReleaseMesh erases its mesh from _uploaded, which is what ends the loop, and zeroes the mesh's
// handles, so a later renderer uploads the mesh afresh. The OpenGL context must still be current
// here.
Renderer::~Renderer() {
    while (!_uploaded.empty()) ReleaseMesh(*_uploaded.back());
    if (_emptyVertexArray != 0) glDeleteVertexArrays(1, &_emptyVertexArray);
    if (_particleVertexArray != 0) glDeleteVertexArrays(1, &_particleVertexArray);
    if (_instanceBuffer != 0) glDeleteBuffers(1, &_instanceBuffer);
    if (_particleBuffer != 0) glDeleteBuffers(1, &_particleBuffer);
    _meshProgram.reset();
    _skyProgram.reset();
    _particleProgram.reset();
    _uiPass.reset();
    // Meshes can outlive the renderer through their shared pointers; clearing both slots leaves
    // them no way back to the destroyed object.
    Mesh::s_releaseGpu = nullptr;
    s_active = nullptr;
}

// Runs once, after every program has linked, since linking fixes the locations. The braced lists
// fill the structs by position, so their order must follow the order of the struct fields.
void Renderer::LookUpUniforms() {
    // The mesh and particle shaders name their fog uniforms alike, but locations belong to one
    // program, so each gets its own set.
    auto fog = [](const ShaderProgram& p) {
        return FogUniforms{p.Uniform("uCameraPosition"), p.Uniform("uFogColor"), p.Uniform("uFogRange"),
                           p.Uniform("uFogEnabled")};
    };
    const ShaderProgram& mesh = *_meshProgram;
    _meshUniforms = {mesh.Uniform("uViewProjection"), mesh.Uniform("uLightDirection"), mesh.Uniform("uLightColor"),
                     mesh.Uniform("uAmbient"),        mesh.Uniform("uLit"),            mesh.Uniform("uEmission"),
                     mesh.Uniform("uRim"),            fog(mesh)};
    const ShaderProgram& sky = *_skyProgram;
    _skyUniforms = {sky.Uniform("uForward"),    sky.Uniform("uRight"),    sky.Uniform("uUp"),
                    sky.Uniform("uHalfExtent"), sky.Uniform("uTopColor"), sky.Uniform("uHorizonColor")};
    const ShaderProgram& particle = *_particleProgram;
    _particleUniforms = {particle.Uniform("uViewProjection"), particle.Uniform("uCameraRight"),
                         particle.Uniform("uCameraUp"), fog(particle)};
}

// Counts capacity, not size, so the figure changes only when a vector reallocates. GPU buffers and
// the _uploaded list are left out.
std::size_t Renderer::ReservedBytes() const {
    return _items.capacity() * sizeof(DrawItem) + _batches.capacity() * sizeof(Batch) +
           _instances.capacity() * sizeof(MeshInstance) + _particles.capacity() * sizeof(ParticleInstance);
}

// A width or height of zero or less selects the whole surface and zeroes all four values: (10, 20,
// 0, 300) is stored as (0, 0, 0, 0). That is why Render need only test _areaWidth.
void Renderer::SetFrameArea(int left, int bottom, int areaWidth, int areaHeight) {
    const bool whole = areaWidth <= 0 || areaHeight <= 0;
    _areaLeft = whole ? 0 : left;
    _areaBottom = whole ? 0 : bottom;
    _areaWidth = whole ? 0 : areaWidth;
    _areaHeight = whole ? 0 : areaHeight;
}

void Renderer::Render(int width, int height) {
    // Reset before the early return, so a frame that draws nothing reports zeros, not the previous
    // frame's numbers.
    _stats = FrameStats{};
    if (!_error.empty() || width <= 0 || height <= 0) return;
    if (_areaWidth > 0) {
        glViewport(_areaLeft, _areaBottom, _areaWidth, _areaHeight);
    } else {
        glViewport(0, 0, width, height);
    }

    Camera* camera = Camera::Main();
    Material* sky = RenderSettings::GetSkybox();
    // The null test comes first, so the camera is read only when there is one. With a skybox the
    // sky later covers the pixels left at this colour.
    const Color clear = camera == nullptr || sky != nullptr ? RenderSettings::GetFogColor() : camera->GetBackgroundColor();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask; with writes off, the last frame's depths would survive and
    // hide new geometry.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera == nullptr) return;

    View view;
    // Taken from the full width and height even when a frame area is set, so an area of another
    // ratio stretches the picture.
    view.Aspect = static_cast<float>(width) / static_cast<float>(height);
    view.ViewProjection = camera->ProjectionMatrix(view.Aspect) * camera->WorldToCameraMatrix();
    const Transform& cameraTransform = camera->GetTransform();
    const Quaternion rotation = cameraTransform.GetRotation();
    view.CameraPosition = cameraTransform.GetPosition();
    view.Right = rotation * Vector3(1, 0, 0);
    view.Up = rotation * Vector3(0, 1, 0);
    view.Forward = rotation * Vector3(0, 0, 1);
    // Drawing only (the C library's tan): nothing of the state reads the view.
    view.TanHalfFov = std::tan(camera->GetFieldOfView() * 0.5f * Math::Deg2Rad);
    const Matrix4& m = view.ViewProjection;
    // glm indexes as m[column][row], so a row is gathered from all four columns.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. The left side,
    // x + w >= 0, is therefore row3 + row0 applied to the point, and the right side is row3 -
    // row0.
    const Vector4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // Scaling by the normal's length turns the plane value into a world distance, which the cull
    // test compares with a radius. For example (0, 0, 2, -1) becomes (0, 0, 1, -0.5).
    for (int i = 0; i < 6; ++i) view.Planes[i] = planes[i] / glm::length(Vector3(planes[i]));
    if (const Light* light = Light::Main()) {
        view.LightDirection = light->Direction();
        view.LightColor = Vector3(light->GetColor()) * light->GetIntensity();
    }
    view.Ambient = Vector3(RenderSettings::GetAmbientLight());

    CollectBatches(view);
    UploadInstances();
    DrawBatches(view, 0, _opaqueBatches);
    // The sky last among opaque things, at the far plane: only the pixels nothing covers are shaded.
    if (sky != nullptr) DrawSky(view, *sky);
    // Transparent batches write no depth, so a sky drawn after them would paint over them wherever
    // nothing opaque lies behind.
    DrawBatches(view, _opaqueBatches, _batches.size());
    DrawParticles(view);

    // Leave the state other drawing (the UI) expects: no program, no blending, depth writes on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    // Frames that returned early do not use up the single check.
    if (CheckEveryFrame || !_checkedWorld) {
        _checkedWorld = true;
        CheckGlError();
    }
}

// Works without a camera too, over the cleared surface.
void Renderer::RenderUi(const UiDrawList& list, int width, int height) {
    if (!_error.empty()) return;
    const std::size_t drawCalls = _uiPass->Draw(list, width, height, _areaLeft, _areaBottom, _areaWidth, _areaHeight);
    _stats.UiDrawCalls += drawCalls;
    _stats.DrawCalls += drawCalls;
    if (CheckEveryFrame || !_checkedUi) {
        _checkedUi = true;
        CheckGlError();
    }
}

void Renderer::DrawSky(const View& view, const Material& sky) {
    // Its triangle lies at depth 1, where the cleared depth buffer still is wherever nothing was drawn.
    glEnable(GL_DEPTH_TEST);
    // GL_LESS would reject the whole triangle, because its depth equals the cleared value.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(_skyProgram->Id());
    const Color top = sky.GetColor("_TopColor");
    const Color& horizon = RenderSettings::GetFogColor();
    const SkyUniforms& u = _skyUniforms;
    glUniform3f(u.Forward, view.Forward.x, view.Forward.y, view.Forward.z);
    glUniform3f(u.Right, view.Right.x, view.Right.y, view.Right.z);
    glUniform3f(u.Up, view.Up.x, view.Up.y, view.Up.z);
    // Half width and half height of the view at distance 1 along Forward: a tangent of 0.5 with
    // aspect 2 gives 1 by 0.5.
    glUniform2f(u.HalfExtent, view.TanHalfFov * view.Aspect, view.TanHalfFov);
    glUniform3f(u.TopColor, top.r, top.g, top.b);
    glUniform3f(u.HorizonColor, horizon.r, horizon.g, horizon.b);
    glBindVertexArray(_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.DrawCalls;
    // DrawParticles sets no depth function of its own and relies on GL_LESS being back.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Fills _items with what survives culling, sorts it, then cuts it into runs that become _batches
// and _instances. The items and batches hold raw pointers, good for this frame only, since scene
// changes may free what they point at.
void Renderer::CollectBatches(const View& view) {
    _items.clear();
    for (const MeshRenderer* renderer : MeshRenderer::All()) {
        // Mesh and material are dereferenced below without a test, which rests on IsVisible
        // rejecting a renderer that lacks either.
        if (!renderer->IsVisible()) continue;
        const Mesh& mesh = *renderer->GetMesh();
        if (mesh.Indices().empty()) continue;
        // Cull by the bounding sphere of the mesh's box, scaled by the largest axis of the model matrix.
        const Matrix4& model = renderer->GetTransform().LocalToWorldMatrix();
        const Vector3 centre = Vector3(model * Vector4((mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f, 1.0f));
        // The lengths of the first three columns are the scales along the model's axes. A unit
        // cube has a half diagonal of about 0.87; scaled by (1, 3, 2) its radius becomes about
        // 2.6.
        const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                      glm::length(Vector3(model[2]))});
        const float radius = glm::length(mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f * scale;
        bool outside = false;
        for (const Vector4& plane : view.Planes) {
            // Outside one plane by more than the radius means wholly outside: with radius 2, a
            // distance of -2.5 is culled and -1.5 kept. A sphere near a frustum corner can pass
            // all six tests unseen, which costs only a needless draw.
            if (glm::dot(Vector3(plane), centre) + plane.w < -radius) {
                outside = true;
                break;
            }
        }
        if (outside) {
            ++_stats.Culled;
            continue;
        }
        // The nearest point of the bounding sphere along the view: what is in front is drawn first.
        const float depth = glm::dot(centre - view.CameraPosition, view.Forward) - radius;
        // An odd number of negative scales flips the winding: (-1, 1, 1) has determinant -1, while
        // (-1, -1, 1) has +1 and is just a half turn.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        _items.push_back({&mesh, renderer->GetMaterial(), renderer, depth, mirrored});
    }
    // Opaque before transparent. Opaque renderers of one material and one mesh form a batch, its
    // instances nearest first; transparent ones go farthest first, and only neighbours in that order
    // share a batch, so blending sees them back to front.
    std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool ta = a.MaterialData->IsTransparent(), tb = b.MaterialData->IsTransparent();
        if (ta != tb) return tb;
        if (ta) {
            // Equal depths fall through to the keys below, so transparent items at the same
            // distance can still end up side by side and share a batch.
            if (a.Depth != b.Depth) return a.Depth > b.Depth;
        }
        // std::less gives a total order over unrelated pointers, which plain < does not promise.
        // Which material comes first is irrelevant; equal ones only need to be adjacent.
        if (a.MaterialData != b.MaterialData) return std::less<const Material*>()(a.MaterialData, b.MaterialData);
        if (a.MeshData != b.MeshData) return std::less<const Mesh*>()(a.MeshData, b.MeshData);
        // Mirrored instances need the opposite front face, which cannot change within one draw
        // call.
        if (a.Mirrored != b.Mirrored) return b.Mirrored;
        return a.Depth < b.Depth;
    });

    _batches.clear();
    _instances.clear();
    _opaqueBatches = 0;
    for (const DrawItem& item : _items) {
        // Comparing with the last batch is enough because sorting made equal keys adjacent. Opaque
        // items A A B give batches (First 0, Count 2) and (First 2, Count 1); transparent A B A
        // gives three batches.
        if (_batches.empty() || _batches.back().MeshData != item.MeshData ||
            _batches.back().MaterialData != item.MaterialData || _batches.back().Mirrored != item.Mirrored) {
            // The first item of an opaque run is its nearest, so its depth serves as NearestDepth.
            // Each batch carries its own First, so the batches can be reordered below without
            // moving any instance.
            _batches.push_back({item.MeshData, item.MaterialData, static_cast<std::uint32_t>(_instances.size()), 0,
                                item.Depth, item.Mirrored});
            // Opaque items come first, so this count is also the index where the transparent
            // batches begin.
            if (!item.MaterialData->IsTransparent()) ++_opaqueBatches;
        }
        ++_batches.back().Count;
        const Matrix4& model = item.Source->GetTransform().LocalToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
        // with scale (2, 1, 1) a normal's x is halved, not doubled.
        _instances.push_back({model, item.Source->GetColor(), glm::transpose(glm::inverse(glm::mat3(model)))});
    }
    // Opaque batches by their nearest instance, so that early depth rejection spares what lies behind.
    std::sort(_batches.begin(), _batches.begin() + static_cast<std::ptrdiff_t>(_opaqueBatches),
              [](const Batch& a, const Batch& b) { return a.NearestDepth < b.NearestDepth; });
    _stats.Batches = _batches.size();
    _stats.Instances = _instances.size();
}

// glUniform calls write to the program in use, so the caller must have bound the program that u
// was looked up from.
void Renderer::SetFogUniforms(const FogUniforms& u, const View& view) {
    const Color& fog = RenderSettings::GetFogColor();
    glUniform3f(u.CameraPosition, view.CameraPosition.x, view.CameraPosition.y, view.CameraPosition.z);
    glUniform4f(u.Color, fog.r, fog.g, fog.b, fog.a);
    glUniform2f(u.Range, RenderSettings::GetFogStartDistance(), RenderSettings::GetFogEndDistance());
    glUniform1i(u.Enabled, RenderSettings::IsFogEnabled() ? 1 : 0);
}

// Upload is given a target, not a buffer name, so the instance buffer must be bound first.
void Renderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    GlBuffers::Upload(GL_ARRAY_BUFFER, _instanceBufferBytes, _instances.data(),
                      _instances.size() * sizeof(MeshInstance));
}

// Draws the half-open range [first, end). It sets its own program, depth and blend state because
// the sky pass runs between the two calls of a frame; an empty range changes nothing.
void Renderer::DrawBatches(const View& view, std::size_t first, std::size_t end) {
    if (first >= end) return;
    const MeshUniforms& u = _meshUniforms;
    glUseProgram(_meshProgram->Id());
    glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, &view.ViewProjection[0][0]);
    glUniform3f(u.LightDirection, view.LightDirection.x, view.LightDirection.y, view.LightDirection.z);
    glUniform3f(u.LightColor, view.LightColor.x, view.LightColor.y, view.LightColor.z);
    glUniform3f(u.Ambient, view.Ambient.x, view.Ambient.y, view.Ambient.z);
    SetFogUniforms(u.Fog, view);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // These flags mirror the OpenGL state to skip redundant calls. Their start values hold because
    // every non-empty call ends with culling off and counter-clockwise fronts, which are also
    // OpenGL's defaults.
    bool culling = false;
    bool frontFacesClockwise = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    bool blending = false;

    for (std::size_t index = first; index < end; ++index) {
        const Batch& batch = _batches[index];
        const Material& material = *batch.MaterialData;
        // Blending is switched on once and stays on for the rest of the call, so an opaque batch
        // must not follow a transparent one in the range; Render splits at _opaqueBatches.
        if (material.IsTransparent() && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const Color emission = material.GetColor("_EmissionColor");
        glUniform1i(u.Lit, material.GetShader() == ShaderKind::Lit ? 1 : 0);
        glUniform3f(u.Emission, emission.r, emission.g, emission.b);
        const Color rim = material.GetColor("_RimColor");
        glUniform3f(u.Rim, rim.r, rim.g, rim.b);

        const Mesh& mesh = *batch.MeshData;
        // Opaque closed meshes lose their back faces; open ones show both sides, and so do transparent
        // ones, whose far side shows through (a flat shadow disc is darkened by both of its faces). The
        // view turns the engine's left-handed world into OpenGL's right-handed space, which makes outward
        // faces wind clockwise on screen, and a mirroring model matrix turns them back.
        const bool cull = mesh.IsClosed() && !material.IsTransparent();
        if (cull != culling) {
            culling = cull;
            if (culling) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        // The wanted value is the opposite of Mirrored, so equality means the setting is wrong.
        // The first unmirrored batch finds false == false and switches to GL_CW; a mirrored one
        // then finds true == true and switches back.
        if (culling && frontFacesClockwise == batch.Mirrored) {
            frontFacesClockwise = !batch.Mirrored;
            glFrontFace(frontFacesClockwise ? GL_CW : GL_CCW);
        }
        // Upload leaves no vertex array bound and the mesh's vertex buffer as the array buffer, so
        // both binds below must come after it.
        if (mesh._gpu.VertexArray == 0) Upload(mesh);
        glBindVertexArray(mesh._gpu.VertexArray);
        // The instance attributes point at this batch's slice of the frame's instance buffer.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // OpenGL 3.3 has no base-instance draw, so the slice is chosen by moving the pointers:
        // First = 3 skips three MeshInstance records. The pointers are stored in the mesh's vertex
        // array and must be set again for each batch, as another batch may use the same mesh.
        const std::size_t base = batch.First * sizeof(MeshInstance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  GlBuffers::ByteOffset(base + column * sizeof(Vector4)));
        }
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              GlBuffers::ByteOffset(base + offsetof(MeshInstance, Tint)));
        for (GLuint column = 0; column < 3; ++column) {
            glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  GlBuffers::ByteOffset(base + offsetof(MeshInstance, NormalMatrix) + column * sizeof(glm::vec3)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.Indices().size()), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.Count));
        ++_stats.DrawCalls;
        _stats.Triangles += mesh.Indices().size() / 3 * batch.Count;
    }
    // Restores what the flags above assume at the next call, and keeps culling away from the sky,
    // particles and UI.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Gathers the particles of all active systems into one array and draws them in one call. They are
// not sorted, and they blend over the transparent meshes whatever their distance; only opaque
// depth hides them.
void Renderer::DrawParticles(const View& view) {
    _particles.clear();
    for (const ParticleSystem* system : ParticleSystem::All()) {
        if (system->ParticleCount() == 0 || !system->GetGameObject().IsActiveInHierarchy()) continue;
        const ParticleSystem::Particle* particles = system->Particles();
        for (std::size_t i = 0; i < system->ParticleCount(); ++i) {
            const ParticleSystem::Particle& p = particles[i];
            // The size travels in the w of the position, matching attribute 0 set up in the
            // constructor.
            _particles.push_back({Vector4(p.Position, system->SizeOf(p)), system->ColorOf(p)});
        }
    }
    _stats.Particles = _particles.size();
    if (_particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    GlBuffers::Upload(GL_ARRAY_BUFFER, _particleBufferBytes, _particles.data(),
                      _particles.size() * sizeof(ParticleInstance));

    const ParticleUniforms& u = _particleUniforms;
    glUseProgram(_particleProgram->Id());
    glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, &view.ViewProjection[0][0]);
    glUniform3f(u.CameraRight, view.Right.x, view.Right.y, view.Right.z);
    glUniform3f(u.CameraUp, view.Up.x, view.Up.y, view.Up.z);
    SetFogUniforms(u.Fog, view);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are tested against depth but do not write it, so overlapping quads do not cut
    // pieces out of each other. Render turns writes back on afterwards.
    glDepthMask(GL_FALSE);
    glBindVertexArray(_particleVertexArray);
    // A strip of four vertices makes two triangles per particle, hence the factor 2 in the
    // statistics.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_particles.size()));
    ++_stats.DrawCalls;
    _stats.Triangles += _particles.size() * 2;
}

// Expects handles of 0, as DrawBatches checks; called on an uploaded mesh it would lose the old
// names. It can write to a const mesh because _gpu is mutable.
void Renderer::Upload(const Mesh& mesh) {
    Mesh::GpuBuffers& gpu = mesh._gpu;
    glGenVertexArrays(1, &gpu.VertexArray);
    glGenBuffers(1, &gpu.VertexBuffer);
    glGenBuffers(1, &gpu.IndexBuffer);
    glBindVertexArray(gpu.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          GlBuffers::ByteOffset(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          GlBuffers::ByteOffset(offsetof(MeshVertex, Normal)));
    // The index buffer binding is recorded in the bound vertex array, so it must happen while that
    // is bound and must not be undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Per-instance model matrix (four columns), colour and normal matrix (three columns); their pointers
    // are set per batch.
    for (GLuint attribute = 2; attribute <= 9; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribDivisor(attribute, 1);
    }
    glBindVertexArray(0);
    // A raw pointer, valid until ReleaseMesh removes it.
    _uploaded.push_back(&mesh);
}

// Zeroed handles make DrawBatches upload the mesh again if it is still drawn. OpenGL ignores
// deletion of name 0, and std::erase does nothing when the mesh is not listed.
void Renderer::ReleaseMesh(const Mesh& mesh) {
    Mesh::GpuBuffers& gpu = mesh._gpu;
    glDeleteVertexArrays(1, &gpu.VertexArray);
    glDeleteBuffers(1, &gpu.VertexBuffer);
    glDeleteBuffers(1, &gpu.IndexBuffer);
    gpu = {};
    std::erase(_uploaded, &mesh);
}

// Static because Mesh stores a plain function pointer, which cannot carry an instance.
void Renderer::ReleaseMeshHook(const Mesh& mesh) {
    if (s_active != nullptr) s_active->ReleaseMesh(mesh);
}

// glGetError also clears the flag it returns, so it is read even after an error has been logged.
void Renderer::CheckGlError() {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR || _loggedGlError) return;
    _loggedGlError = true;  // once: a broken state would otherwise flood the log every frame
    Log::Error("Renderer: OpenGL error 0x" + [error] {
        char text[16];
        // Four hex digits with leading zeros: GL_INVALID_OPERATION is logged as 0x0502.
        std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(error));
        return std::string(text);
    }());
}

} // namespace Platform
