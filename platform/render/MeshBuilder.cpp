/*
 * Gathers faces into two growing arrays and hands both to a new Mesh. AddQuad goes through
 * AddTriangle, which settles normal and winding; AddMesh copies finished vertices instead and
 * shifts their indices past those already held. Build empties the builder, so it can start on
 * another mesh.
 */
#include "platform/render/MeshBuilder.h"

#include <utility>

namespace Platform {

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
    Vector3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // A triangle with no area has no side to face; drawing it would show nothing anyway.
    if (length <= 1e-12f) return;
    normal /= length;
    // Normal and corner order turn together: (0,0,0), (1,0,0), (0,0,1) give the normal (0,-1,0),
    // so with outward +y the corners are stored as a, c, b.
    const bool flip = glm::dot(normal, outward) < 0.0f;
    if (flip) normal = -normal;
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.push_back({a, normal});
    _vertices.push_back({flip ? c : b, normal});
    _vertices.push_back({flip ? b : c, normal});
    _indices.insert(_indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector3& outward) {
    // Split along the diagonal a-c, so the quad must be convex; if two neighbouring corners
    // coincide, the empty half is dropped.
    AddTriangle(a, b, c, outward);
    AddTriangle(a, c, d, outward);
}

void MeshBuilder::AddMesh(const Mesh& mesh, const Matrix4& transform) {
    // The inverse transpose keeps normals perpendicular under uneven scale; it needs a transform
    // that can be inverted.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out; swapping two corners restores it.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Taken before the vertices go in, as it is the index the first of them will get.
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    for (const MeshVertex& v : mesh.Vertices()) {
        _vertices.push_back({Vector3(transform * Vector4(v.Position, 1.0f)), glm::normalize(normalMatrix * v.Normal)});
    }
    const auto& indices = mesh.Indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        _indices.push_back(base + indices[i]);
        _indices.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        _indices.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
}

std::shared_ptr<const Mesh> MeshBuilder::Build(std::string name) {
    auto mesh = std::make_shared<const Mesh>(std::move(name), std::move(_vertices), std::move(_indices));
    _vertices.clear();
    _indices.clear();
    return mesh;
}

} // namespace Platform
