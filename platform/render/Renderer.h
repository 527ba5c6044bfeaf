#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace Platform {

class Material;
class Mesh;
class MeshRenderer;
class ShaderProgram;
class UiDrawList;
class UiPass;

// Draws the scene with OpenGL 3.3 core into the framebuffer that is bound when Render is called. Every
// visible MeshRenderer is batched by (mesh, material) and drawn instanced, lit (Lambert + ambient, an
// optional rim light) and fogged per vertex:
// - opaque batches first, nearest first and each one's instances nearest first, so that depth testing
//   rejects what lies behind before it is shaded; back faces of closed meshes are culled;
// - then the sky gradient, at the far plane, filling only the pixels nothing covers;
// - then transparent renderers farthest first, blended without depth writes, two-sided;
// - then every particle system in one instanced draw of camera-facing quads.
// Renderers whose bounding sphere is outside the view are skipped. RenderUi then draws the UI over the
// frame (see UiPass).
//
// Lifetime: construct and destroy it while the backend's OpenGL context is current (the app makes it
// after Backend::Init and drops it before the backend). Only one Renderer lives at a time.
// Per frame: buffers are reused and grow only when a frame needs more than any before, so a warm frame
// allocates nothing.
class Renderer {
public:
    struct FrameStats {
        std::size_t DrawCalls = 0;    // the world's and the UI's
        std::size_t UiDrawCalls = 0;  // of those, the UI's
        std::size_t Batches = 0;
        std::size_t Instances = 0;  // mesh instances drawn
        std::size_t Culled = 0;     // renderers outside the view
        std::size_t Particles = 0;
        std::size_t Triangles = 0;  // of the world: meshes and particle quads
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Empty when the renderer is ready; otherwise why it cannot draw (it then draws nothing).
    const std::string& Error() const { return _error; }

    // Draws the world into a frame of width x height pixels. Always clears the frame; without a camera it
    // draws nothing else (a splash screen has only UI). Starts the frame's stats afresh.
    void Render(int width, int height);
    // Draws the UI over the frame drawn by Render (see UiPass), adding its draw calls to the frame's stats.
    void RenderUi(const UiDrawList& list, int width, int height);
    // Where Render and RenderUi put their width x height picture in the framebuffer: the area of
    // areaWidth x areaHeight pixels at (left, bottom), for a picture made for another screen than the
    // framebuffer's (a replay's, fitted into the window). 0 x 0 (the default): the picture is the frame.
    // The whole framebuffer is cleared either way.
    void SetFrameArea(int left, int bottom, int areaWidth, int areaHeight);

    const FrameStats& LastFrame() const { return _stats; }
    // Bytes reserved on the CPU for per-frame data (fixed once warm; for checks and benchmarks).
    std::size_t ReservedBytes() const;

private:
    struct DrawItem {
        const Mesh* MeshData;
        const Material* MaterialData;
        const MeshRenderer* Source;
        float Depth;  // nearest point along the view
        bool Mirrored;
    };
    struct MeshInstance {
        Matrix4 Model;
        Color Tint;
        glm::mat3 NormalMatrix;  // once per instance here rather than once per vertex on the GPU
    };
    struct ParticleInstance {
        Vector4 CenterSize;
        Color Tint;
    };
    struct Batch {
        const Mesh* MeshData;
        const Material* MaterialData;
        std::uint32_t First;
        std::uint32_t Count;
        float NearestDepth;
        bool Mirrored;  // the model matrix turns the winding inside out
    };
    struct View;
    // Uniform locations, looked up once when the programs are built.
    struct FogUniforms {
        int CameraPosition = -1, Color = -1, Range = -1, Enabled = -1;
    };
    struct MeshUniforms {
        int ViewProjection = -1, LightDirection = -1, LightColor = -1, Ambient = -1, Lit = -1, Emission = -1, Rim = -1;
        FogUniforms Fog;
    };
    struct SkyUniforms {
        int Forward = -1, Right = -1, Up = -1, HalfExtent = -1, TopColor = -1, HorizonColor = -1;
    };
    struct ParticleUniforms {
        int ViewProjection = -1, CameraRight = -1, CameraUp = -1;
        FogUniforms Fog;
    };

    void DrawSky(const View& view, const Material& sky);
    void CollectBatches(const View& view);
    void UploadInstances();
    // Draws _batches[first, end).
    void DrawBatches(const View& view, std::size_t first, std::size_t end);
    void DrawParticles(const View& view);
    void LookUpUniforms();
    static void SetFogUniforms(const FogUniforms& fog, const View& view);
    void Upload(const Mesh& mesh);
    void ReleaseMesh(const Mesh& mesh);
    static void ReleaseMeshHook(const Mesh& mesh);
    // glGetError waits for the GPU to catch up with every command sent (in a browser it is a round trip
    // to the GPU process), which costs most of a frame when the CPU and GPU could overlap. So it is asked
    // after setup and after the first frame that draws the world and the UI, and after every frame only
    // in debug builds or ones configured with -DSKARN_GL_CHECKS=ON.
    void CheckGlError();

    std::string _error;
    std::unique_ptr<ShaderProgram> _meshProgram;
    std::unique_ptr<ShaderProgram> _skyProgram;
    std::unique_ptr<ShaderProgram> _particleProgram;
    std::unique_ptr<UiPass> _uiPass;
    MeshUniforms _meshUniforms;
    SkyUniforms _skyUniforms;
    ParticleUniforms _particleUniforms;
    unsigned _emptyVertexArray = 0;   // for draws that make their vertices from gl_VertexID
    unsigned _instanceBuffer = 0;
    std::size_t _instanceBufferBytes = 0;
    unsigned _particleVertexArray = 0;
    unsigned _particleBuffer = 0;
    std::size_t _particleBufferBytes = 0;

    std::vector<DrawItem> _items;
    std::vector<Batch> _batches;  // opaque ones first
    std::size_t _opaqueBatches = 0;
    std::vector<MeshInstance> _instances;
    std::vector<ParticleInstance> _particles;
    std::vector<const Mesh*> _uploaded;  // meshes holding GPU objects of this renderer
    FrameStats _stats;
    int _areaLeft = 0;
    int _areaBottom = 0;
    int _areaWidth = 0;  // 0: the frame Render is given
    int _areaHeight = 0;
    bool _loggedGlError = false;
    bool _checkedWorld = false;  // a frame of the world, camera and all, was checked
    bool _checkedUi = false;
};

} // namespace Platform
