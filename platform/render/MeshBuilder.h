#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace Platform {

// Collects flat-shaded faces and makes a Mesh. Every face gets its own vertices carrying the face normal,
// which gives the faceted low-poly look. Faces are given by their corners and the side they face
// (`outward`); the builder orders the corners so the winding matches, so callers need not care about it.
class MeshBuilder {
public:
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
    // A planar quad a-b-c-d (corners in order around its edge).
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward);
    // Appends another mesh moved by `transform` (normals turned and renormalised), to merge parts of a model
    // into one mesh.
    void AddMesh(const Mesh& mesh, const Matrix4& transform);

    std::size_t VertexCount() const { return _vertices.size(); }
    std::shared_ptr<const Mesh> Build(std::string name);

private:
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

} // namespace Platform
