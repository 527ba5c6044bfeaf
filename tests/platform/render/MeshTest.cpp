#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace {
using Platform::Mesh;
using Platform::Vector3;

struct Primitive {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    bool closed;  // a closed surface: its area-weighted normals cancel and it has a positive volume
};

std::vector<Primitive> Primitives() {
    return {
        {"Box", Mesh::Box(Vector3(2.0f, 4.0f, 6.0f)), true},
        {"Cylinder", Mesh::Cylinder(0.5f, 2.0f, 7), true},
        {"Cone", Mesh::Cone(0.5f, 1.0f, 6), true},
        {"Sphere", Mesh::Sphere(1.0f, 8, 5), true},
        {"Plane", Mesh::Plane(3.0f, 2.0f), false},
        {"Quad", Mesh::Quad(1.0f, 2.0f), false},
        {"Pyramid", Mesh::Pyramid(1.0f, 1.5f), true},
        {"Star", Mesh::Star(0.5f, 0.2f, 0.2f), true},
        {"Torus", Mesh::Torus(0.5f, 0.15f, 8, 4), true},
    };
}

// Checks the contract of every mesh: indices in range, unit normals, winding along the normal; and for
// closed shapes that no face is missing or turned inside out (the divergence theorem: the area-weighted
// normals sum to zero and the enclosed volume is positive). Returns the volume.
float CheckMesh(const Mesh& mesh, bool closed) {
    const auto& vertices = mesh.Vertices();
    const auto& indices = mesh.Indices();
    EXPECT_GT(mesh.TriangleCount(), 0u);
    EXPECT_EQ(indices.size() % 3, 0u);
    for (std::uint32_t index : indices) EXPECT_LT(index, vertices.size());
    for (const auto& v : vertices) EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);

    Vector3 areaNormalSum(0.0f);
    float volume = 0.0f;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto& a = vertices[indices[i]];
        const auto& b = vertices[indices[i + 1]];
        const auto& c = vertices[indices[i + 2]];
        const Vector3 cross = glm::cross(b.Position - a.Position, c.Position - a.Position);
        EXPECT_GT(glm::dot(cross, a.Normal), 0.0f) << "triangle " << i / 3 << " winds against its normal";
        areaNormalSum += cross * 0.5f;
        volume += glm::dot(a.Position, cross) / 6.0f;
    }
    if (closed) {
        EXPECT_NEAR(glm::length(areaNormalSum), 0.0f, 1e-4f) << "the surface is not closed";
        EXPECT_GT(volume, 0.0f) << "faces point inwards";
    }
    return volume;
}

TEST(MeshTest, PrimitivesKeepTheMeshContract) {
    for (const Primitive& p : Primitives()) {
        SCOPED_TRACE(p.name);
        CheckMesh(*p.mesh, p.closed);
        EXPECT_EQ(p.mesh->IsClosed(), p.closed);  // so back faces are culled on exactly these
        const Vector3 size = p.mesh->BoundsMax() - p.mesh->BoundsMin();
        EXPECT_GT(size.x + size.y + size.z, 0.0f);
    }
}

TEST(MeshTest, BoxHasItsSizeAndVolume) {
    const auto box = Mesh::Box(Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(box->BoundsMin(), Vector3(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(box->BoundsMax(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(CheckMesh(*box, true), 48.0f, 1e-3f);
    EXPECT_EQ(box->TriangleCount(), 12u);
}

TEST(MeshTest, EqualPrimitivesAreSharedSoTheyBatch) {
    EXPECT_EQ(Mesh::Box(Vector3(1.0f)), Mesh::Box(Vector3(1.0f)));
    EXPECT_NE(Mesh::Box(Vector3(1.0f)), Mesh::Box(Vector3(1.0f, 2.0f, 1.0f)));
    EXPECT_NE(Mesh::Cylinder(0.5f, 1.0f, 8), Mesh::Cone(0.5f, 1.0f, 8));
}

TEST(MeshTest, MergingMirroredPartsKeepsFacesOutward) {
    Platform::MeshBuilder builder;
    builder.AddMesh(*Mesh::Pyramid(), glm::translate(Platform::Matrix4(1.0f), Vector3(2.0f, 0.0f, 0.0f)));
    builder.AddMesh(*Mesh::Pyramid(), glm::scale(Platform::Matrix4(1.0f), Vector3(-1.0f, 2.0f, 1.0f)));
    const auto merged = builder.Build("Twin pyramids");
    // One unit pyramid (1/3) plus one stretched to twice its height (2/3).
    EXPECT_NEAR(CheckMesh(*merged, true), 1.0f, 1e-4f);
    EXPECT_TRUE(merged->IsClosed());
}

TEST(MeshTest, ABoxMissingAFaceOrWithAFaceTurnedInsideOutIsNotClosed) {
    const Vector3 p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    auto build = [&](bool withTop, const Vector3& topOutward) {
        Platform::MeshBuilder b;
        b.AddQuad(p[0], p[1], p[2], p[3], {0, 0, -1});
        b.AddQuad(p[4], p[5], p[6], p[7], {0, 0, 1});
        b.AddQuad(p[0], p[4], p[7], p[3], {-1, 0, 0});
        b.AddQuad(p[1], p[5], p[6], p[2], {1, 0, 0});
        b.AddQuad(p[0], p[1], p[5], p[4], {0, -1, 0});
        if (withTop) b.AddQuad(p[3], p[2], p[6], p[7], topOutward);
        return b.Build("Box");
    };
    EXPECT_TRUE(build(true, {0, 1, 0})->IsClosed());
    EXPECT_FALSE(build(false, {0, 1, 0})->IsClosed());
    EXPECT_FALSE(build(true, {0, -1, 0})->IsClosed());  // seen from outside, its back would show
}

} // namespace
