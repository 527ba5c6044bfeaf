#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace Platform {

struct MeshVertex {
    Vector3 Position{0.0f};
    Vector3 Normal{0.0f, 1.0f, 0.0f};
};

// Triangles on the CPU (positions, unit normals, indices), uploaded to the GPU by the Renderer the first
// time the mesh is drawn. A mesh does not change once made, so one upload serves every renderer that
// shares it; meshes are shared through std::shared_ptr<const Mesh>.
//
// Contract of every mesh made here: triangles wind so that cross(b - a, c - a) points along the face
// normal, normals have unit length, every index is in range.
//
// The primitive factories make low-poly flat-shaded shapes centred on the origin with y up, and cache them
// by their parameters: asking twice for the same box yields the same mesh, so renderers of equal shapes
// batch together.
class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& GetName() const { return _name; }
    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    const Vector3& BoundsMin() const { return _boundsMin; }
    const Vector3& BoundsMax() const { return _boundsMax; }
    // Whether the surface is closed: every edge is shared by two triangles that run along it in opposite
    // directions (corners compared by position). A closed mesh shows no back face from outside, so the
    // renderer culls its back faces; an open one (a plane, a quad) is drawn two-sided.
    bool IsClosed() const { return _closed; }

    // A box of the given edge lengths.
    static std::shared_ptr<const Mesh> Box(const Vector3& size = Vector3(1.0f));
    // An upright faceted cylinder (axis y) with flat caps.
    static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 8);
    // An upright cone: base disc at y = -height/2, apex at +height/2.
    static std::shared_ptr<const Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 8);
    // A faceted sphere of `segments` slices around y and `rings` bands from pole to pole.
    static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 8, int rings = 5);
    // A flat rectangle in the xz plane facing +y.
    static std::shared_ptr<const Mesh> Plane(float width = 1.0f, float depth = 1.0f);
    // A flat rectangle in the xy plane facing -z (towards a camera that looks along +z).
    static std::shared_ptr<const Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // A square-based pyramid: base at y = -height/2, apex at +height/2.
    static std::shared_ptr<const Mesh> Pyramid(float baseSize = 1.0f, float height = 1.0f);
    // A five-pointed star in the xy plane (one point up), extruded along z by `depth`.
    static std::shared_ptr<const Mesh> Star(float outerRadius = 0.5f, float innerRadius = 0.22f, float depth = 0.2f);
    // A ring in the xz plane: `radius` to the tube's centre, `segments` around the ring, `sides` around the tube.
    static std::shared_ptr<const Mesh> Torus(float radius = 0.4f, float tubeRadius = 0.12f, int segments = 10,
                                             int sides = 4);

private:
    friend class Renderer;
    // GPU objects of the current Renderer; 0 until the first draw. Only the Renderer touches them.
    struct GpuBuffers {
        unsigned VertexArray = 0;
        unsigned VertexBuffer = 0;
        unsigned IndexBuffer = 0;
    };
    mutable GpuBuffers _gpu;
    // Set by the live Renderer: frees the GPU objects of a mesh that is destroyed after its upload.
    static inline void (*s_releaseGpu)(const Mesh&) = nullptr;

    std::string _name;
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    Vector3 _boundsMin{0.0f};
    Vector3 _boundsMax{0.0f};
    bool _closed = false;
};

} // namespace Platform
