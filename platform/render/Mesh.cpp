/*
 * Builds the renderer's stock shapes and prepares what a mesh knows about itself. A shape function
 * clamps its counts, then hands Cached a key and a lambda; on a miss the lambda feeds faces to a
 * MeshBuilder, and on a hit the stored mesh comes back untouched. Constructing a mesh measures its
 * bounds and tests whether its surface is closed. Shapes are centred on the origin, and a face is
 * passed with a vector towards its outer side.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

#include "platform/render/MeshBuilder.h"

namespace Platform {
namespace {

constexpr float kTau = 6.283185307179586f;

// The meshes' shapes use the C library's trigonometry: they are drawn, and no collider or state reads them.
Vector3 OnCircle(float radius, float angle, float y) {
    // Angle 0 lies on +x and a quarter turn on +z.
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Primitives are cached by kind and parameters so equal shapes share one mesh (and one batch).
std::shared_ptr<const Mesh> Cached(const char* kind, std::initializer_list<float> parameters,
                                   const std::function<void(MeshBuilder&)>& build) {
    // The cache holds a reference of its own, so a shape outlives its last user and is built once
    // per key. No lock guards the map, so calls must not overlap.
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    std::string key = kind;
    char number[32];
    for (float p : parameters) {
        // %a writes the float's exact binary value. Sizes that differ only in the last bit get
        // separate meshes, where a short decimal form could merge them.
        std::snprintf(number, sizeof number, ":%a", static_cast<double>(p));
        key += number;
    }
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    MeshBuilder builder;
    // The lambda runs here, before Cached returns, and is not stored, which is why the shape
    // functions may capture their locals by reference.
    build(builder);
    auto mesh = builder.Build(kind);
    cache.emplace(std::move(key), mesh);
    return mesh;
}

// Corners of flat-shaded faces are separate vertices, so edges are matched by position, rounded to a
// grid far finer than any shape here.
using PositionKey = std::array<std::int64_t, 3>;
// Rounding absorbs the noise of trigonometry. A ring's last corner is computed at a full turn
// instead of angle 0, and there sin gives about 1.7e-7 rather than 0; at radius 1 that is 0.017 of
// a cell and rounds to 0, so the seam's two sides share a key.
PositionKey KeyOf(const Vector3& p) {
    constexpr float cellsPerUnit = 1.0e5f;
    return {std::llround(p.x * cellsPerUnit), std::llround(p.y * cellsPerUnit), std::llround(p.z * cellsPerUnit)};
}

// True when the runs along each edge cancel, which needs matching neighbours that also wind
// consistently: a neighbour wound the wrong way runs the edge in the same direction and leaves 2
// or -2. A lone triangle leaves its three edges at 1 or -1 and is open. Indices must lie within
// vertices, as nothing checks them here.
bool EveryEdgeHasItsTwin(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    if (indices.empty()) return false;
    // +1 per edge run one way, -1 per edge run the other way; a closed surface sums to zero everywhere.
    std::map<std::pair<PositionKey, PositionKey>, int> balance;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int corner = 0; corner < 3; ++corner) {
            const PositionKey from = KeyOf(vertices[indices[t + static_cast<std::size_t>(corner)]].Position);
            const PositionKey to = KeyOf(vertices[indices[t + static_cast<std::size_t>((corner + 1) % 3)]].Position);
            // An edge shorter than the grid has no direction. Without this skip it would fall into
            // the else branch, count -1 with nothing to cancel it, and make the mesh look open.
            if (from == to) continue;
            // The smaller key goes first, so both directions land on one entry. For corners A < B,
            // a face running A to B adds 1 and its neighbour running B to A takes it away.
            if (from < to) {
                ++balance[{from, to}];
            } else {
                --balance[{to, from}];
            }
        }
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& edge) { return edge.second == 0; });
}

int AtLeast(int value, int minimum) { return value < minimum ? minimum : value; }

} // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
    assert(_indices.size() % 3 == 0 && "a mesh is a list of triangles: give indices in threes");
    if (!_vertices.empty()) {
        // Starting from a real vertex rather than zero keeps the origin out of the bounds of a
        // mesh that lies away from it.
        _boundsMin = _boundsMax = _vertices.front().Position;
        for (const MeshVertex& v : _vertices) {
            _boundsMin = glm::min(_boundsMin, v.Position);
            _boundsMax = glm::max(_boundsMax, v.Position);
        }
    }
    // Reads the members, since the parameters were moved from in the initialiser list.
    _closed = EveryEdgeHasItsTwin(_vertices, _indices);
}

Mesh::~Mesh() {
    // A mesh that holds no vertex array skips the hook, as does one destroyed while no hook is
    // set.
    if (_gpu.VertexArray != 0 && s_releaseGpu != nullptr) s_releaseGpu(*this);
}

std::shared_ptr<const Mesh> Mesh::Box(const Vector3& size) {
    return Cached("Box", {size.x, size.y, size.z}, [&](MeshBuilder& b) {
        const Vector3 h = size * 0.5f;
        // Corner i + 4 is corner i moved to the +z side. Opposite faces below list their corners
        // in the same turn, so only the last argument tells which way a face looks.
        const Vector3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                              {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
        b.AddQuad(p[0], p[1], p[2], p[3], {0, 0, -1});
        b.AddQuad(p[4], p[5], p[6], p[7], {0, 0, 1});
        b.AddQuad(p[0], p[4], p[7], p[3], {-1, 0, 0});
        b.AddQuad(p[1], p[5], p[6], p[2], {1, 0, 0});
        b.AddQuad(p[3], p[2], p[6], p[7], {0, 1, 0});
        b.AddQuad(p[0], p[1], p[5], p[4], {0, -1, 0});
    });
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    // Clamping comes before the key is made, so requests for 0 and for 3 segments share one mesh.
    // Fewer than 3 would enclose no volume.
    segments = AtLeast(segments, 3);
    return Cached("Cylinder", {radius, height, float(segments)}, [&](MeshBuilder& b) {
        const float top = height * 0.5f;
        const Vector3 topCentre{0, top, 0};
        const Vector3 bottomCentre{0, -top, 0};
        for (int i = 0; i < segments; ++i) {
            const float a0 = kTau * float(i) / float(segments);
            const float a1 = kTau * float(i + 1) / float(segments);
            // The angle halfway along the chord is exactly perpendicular to the flat side. The
            // corners lie on the circle, so the sides run inside it: with 4 segments their middles
            // are at 0.71 of the radius.
            const Vector3 outward = OnCircle(1.0f, (a0 + a1) * 0.5f, 0.0f);
            b.AddQuad(OnCircle(radius, a0, -top), OnCircle(radius, a1, -top), OnCircle(radius, a1, top),
                      OnCircle(radius, a0, top), outward);
            b.AddTriangle(topCentre, OnCircle(radius, a0, top), OnCircle(radius, a1, top), {0, 1, 0});
            b.AddTriangle(bottomCentre, OnCircle(radius, a0, -top), OnCircle(radius, a1, -top), {0, -1, 0});
        }
    });
}

std::shared_ptr<const Mesh> Mesh::Cone(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    return Cached("Cone", {radius, height, float(segments)}, [&](MeshBuilder& b) {
        const float h = height * 0.5f;
        const Vector3 apex{0, h, 0};
        const Vector3 baseCentre{0, -h, 0};
        for (int i = 0; i < segments; ++i) {
            const float a0 = kTau * float(i) / float(segments);
            const float a1 = kTau * float(i + 1) / float(segments);
            // This is level while the face leans, so it marks the outer side and is not the face's
            // exact normal.
            const Vector3 outward = OnCircle(1.0f, (a0 + a1) * 0.5f, 0.0f);
            b.AddTriangle(apex, OnCircle(radius, a0, -h), OnCircle(radius, a1, -h), outward);
            b.AddTriangle(baseCentre, OnCircle(radius, a0, -h), OnCircle(radius, a1, -h), {0, -1, 0});
        }
    });
}

std::shared_ptr<const Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = AtLeast(segments, 3);
    // With 2 rings the sphere is just its two polar bands. A single ring would have a pole at both
    // ends and collapse to nothing.
    rings = AtLeast(rings, 2);
    return Cached("Sphere", {radius, float(segments), float(rings)}, [&](MeshBuilder& b) {
        auto point = [&](int ring, int segment) {
            const float polar = 0.5f * kTau * float(ring) / float(rings);  // 0 at the top pole
            const float azimuth = kTau * float(segment) / float(segments);
            return Vector3(radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                           radius * std::sin(polar) * std::sin(azimuth));
        };
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                const Vector3 a = point(r, s), b1 = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
                // The centre is the origin, so the average of the corners already points outwards;
                // its length is not 1.
                const Vector3 outward = (a + b1 + c + d) * 0.25f;
                // The bands at the poles are triangles: their top (or bottom) corners coincide.
                if (r == 0) {
                    b.AddTriangle(a, c, d, outward);
                } else if (r == rings - 1) {
                    b.AddTriangle(a, b1, d, outward);
                } else {
                    b.AddQuad(a, b1, c, d, outward);
                }
            }
        }
    });
}

std::shared_ptr<const Mesh> Mesh::Plane(float width, float depth) {
    return Cached("Plane", {width, depth}, [&](MeshBuilder& b) {
        const float x = width * 0.5f, z = depth * 0.5f;
        b.AddQuad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0});
    });
}

std::shared_ptr<const Mesh> Mesh::Quad(float width, float height) {
    return Cached("Quad", {width, height}, [&](MeshBuilder& b) {
        const float x = width * 0.5f, y = height * 0.5f;
        // Faces -z, towards an unrotated camera, which looks along +z.
        b.AddQuad({-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {0, 0, -1});
    });
}

std::shared_ptr<const Mesh> Mesh::Pyramid(float baseSize, float height) {
    return Cached("Pyramid", {baseSize, height}, [&](MeshBuilder& b) {
        const float s = baseSize * 0.5f, h = height * 0.5f;
        const Vector3 apex{0, h, 0};
        const Vector3 base[4] = {{-s, -h, -s}, {s, -h, -s}, {s, -h, s}, {-s, -h, s}};
        for (int i = 0; i < 4; ++i) {
            const Vector3& p0 = base[i];
            const Vector3& p1 = base[(i + 1) % 4];
            // The midpoint of the base edge, flattened to y = 0, points away from the axis. For i
            // = 0 it is (0, 0, -s).
            const Vector3 outward = Vector3((p0.x + p1.x) * 0.5f, 0.0f, (p0.z + p1.z) * 0.5f);
            b.AddTriangle(apex, p0, p1, outward);
        }
        b.AddQuad(base[0], base[1], base[2], base[3], {0, -1, 0});
    });
}

std::shared_ptr<const Mesh> Mesh::Star(float outerRadius, float innerRadius, float depth) {
    return Cached("Star", {outerRadius, innerRadius, depth}, [&](MeshBuilder& b) {
        constexpr int kCorners = 10;  // five points and the five notches between them
        Vector3 outline[kCorners];
        for (int i = 0; i < kCorners; ++i) {
            // The quarter turn puts corner 0, an outer point, straight up; corners follow every 36
            // degrees.
            const float angle = kTau * 0.25f + kTau * float(i) / float(kCorners);
            const float r = (i % 2 == 0) ? outerRadius : innerRadius;
            outline[i] = {r * std::cos(angle), r * std::sin(angle), 0.0f};
        }
        const float z = depth * 0.5f;
        // These serve both as the centres of the two faces and as the offsets that move the flat
        // outline to them.
        const Vector3 front{0, 0, -z}, back{0, 0, z};
        for (int i = 0; i < kCorners; ++i) {
            const Vector3& p0 = outline[i];
            const Vector3& p1 = outline[(i + 1) % kCorners];
            // The star is star-shaped around its centre, so a fan from the centre covers each face.
            b.AddTriangle(front, p0 + front, p1 + front, {0, 0, -1});
            b.AddTriangle(back, p0 + back, p1 + back, {0, 0, 1});
            const Vector3 edge = p1 - p0;
            Vector3 outward{edge.y, -edge.x, 0.0f};
            // p0 + p1 points from the centre through the edge's middle, so a negative dot product
            // means the perpendicular looks inwards. With radii 2 and 1 the first edge gives about
            // 2.35 and is kept.
            if (glm::dot(outward, p0 + p1) < 0.0f) outward = -outward;
            b.AddQuad(p0 + front, p1 + front, p1 + back, p0 + back, outward);
        }
    });
}

std::shared_ptr<const Mesh> Mesh::Torus(float radius, float tubeRadius, int segments, int sides) {
    segments = AtLeast(segments, 3);
    sides = AtLeast(sides, 3);
    return Cached("Torus", {radius, tubeRadius, float(segments), float(sides)}, [&](MeshBuilder& b) {
        auto point = [&](int segment, int side) {
            const float u = kTau * float(segment) / float(segments);
            const float v = kTau * float(side) / float(sides);
            const float ring = radius + tubeRadius * std::cos(v);
            return Vector3(ring * std::cos(u), tubeRadius * std::sin(v), ring * std::sin(u));
        };
        for (int s = 0; s < segments; ++s) {
            const float uMid = kTau * (float(s) + 0.5f) / float(segments);
            const Vector3 tubeCentre = OnCircle(radius, uMid, 0.0f);
            for (int t = 0; t < sides; ++t) {
                const Vector3 a = point(s, t), b1 = point(s + 1, t), c = point(s + 1, t + 1), d = point(s, t + 1);
                // Measured from the tube's centre, because around the hole outwards means towards
                // the axis. With radius 3, tube 1, 3 sides and many segments, the face for t = 1
                // lies about 2.5 from the axis; less 3 that is -0.5, pointing into the hole, where
                // the plain average would point away from it.
                b.AddQuad(a, b1, c, d, (a + b1 + c + d) * 0.25f - tubeCentre);
            }
        }
    });
}

} // namespace Platform
