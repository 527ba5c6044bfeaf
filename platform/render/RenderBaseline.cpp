/*
 * Draws a requested number of triangles as lit cubes in a single instanced call. The constructor
 * builds the program and one vertex array over a shared cube and a per-instance buffer; DrawCubes
 * clears, has Arrange refill that buffer when the cube count or aspect has changed, then draws. If
 * the program fails to build, the error is kept and DrawCubes only clears. A GL context must be
 * current throughout, destruction included.
 */
#include "platform/render/RenderBaseline.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShaderProgram.h"

namespace Platform {
namespace {

// Used for both the projection and the layout in Arrange; the walls fill the view exactly because
// the two agree.
constexpr float FieldOfViewDegrees = 60.0f;
constexpr float NearestWall = 6.0f;
constexpr float WallSpacing = 5.0f;

// Lit per vertex (the cube's faces are flat, so that is exact), nothing left for the fragment stage.
const char* const VertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aOffsetSize;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
    float lambert = max(dot(aNormal, normalize(vec3(0.3, 0.6, -0.7))), 0.0);
    vColor = vec3(0.8, 0.5, 0.3) * (0.3 + 0.7 * lambert);
    gl_Position = uViewProjection * vec4(aPosition * aOffsetSize.w + aOffsetSize.xyz, 1.0);
}
)";

const char* const FragmentSource = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";
} // namespace

RenderBaseline::RenderBaseline() : _program(std::make_unique<ShaderProgram>()) {
    _error = _program->Build("baseline", VertexSource, FragmentSource);
    if (!_error.empty()) return;
    _viewProjectionUniform = _program->Uniform("uViewProjection");

    const auto cube = Mesh::Box(Vector3(1.0f));
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glGenBuffers(1, &_instanceBuffer);
    // The vertex array records each attribute together with the buffer bound when its pointer is
    // set, so every buffer is bound before its own glVertexAttribPointer and DrawCubes needs to
    // bind only the vertex array.
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube->Vertices().size() * sizeof(MeshVertex)),
                 cube->Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          GlBuffers::ByteOffset(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          GlBuffers::ByteOffset(offsetof(MeshVertex, Normal)));
    // This binding is part of the vertex array's state, so it is left in place; unbinding it
    // before the vertex array would lose the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube->Indices().size() * sizeof(std::uint32_t)),
                 cube->Indices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glEnableVertexAttribArray(2);
    // The buffer has no storage yet. The attribute refers to the buffer object, so Arrange can
    // fill and resize it later without setting the pointer again.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vector4), nullptr);
    // Advances once per cube instead of once per vertex, so all corners of a cube share one offset
    // and size.
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

RenderBaseline::~RenderBaseline() {
    if (_vertexArray != 0) glDeleteVertexArrays(1, &_vertexArray);
    // glDeleteBuffers ignores names that are 0, so these need no check.
    const GLuint buffers[] = {_vertexBuffer, _indexBuffer, _instanceBuffer};
    glDeleteBuffers(3, buffers);
}

void RenderBaseline::Clear(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
    // glClear obeys the depth mask; with writes left off by earlier drawing, the old depths would
    // stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderBaseline::DrawCubes(std::size_t triangles, int width, int height) {
    Clear(width, height);
    // Comes after the clear, so a request for nothing still gives an empty frame, and before the
    // division by height.
    if (!_error.empty() || triangles == 0 || width <= 0 || height <= 0) return;
    // Rounds up to whole cubes of 12 triangles: 12 gives one cube, 13 gives two, so up to 11 extra
    // triangles are drawn.
    const std::size_t cubes = (triangles + 11) / 12;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Exact comparison is enough, as equal sizes give equal quotients; going from 800x600 to
    // 1600x1200 keeps the arrangement.
    if (cubes != _arrangedCubes || aspect != _arrangedAspect) Arrange(cubes, aspect);

    const Matrix4 projection = glm::perspective(FieldOfViewDegrees * Math::Deg2Rad, aspect, 0.3f, 1000.0f);
    // Looking down +z from the origin, as the game's camera looks along its forward axis.
    const Matrix4 view = glm::lookAt(Vector3(0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f));
    const Matrix4 viewProjection = projection * view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(_program->Id());
    glUniformMatrix4fv(_viewProjectionUniform, 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(_vertexArray);
    // 36 indices are the 12 triangles of one cube.
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(cubes));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
}

// Blocks until the GPU has completed all commands issued so far, so a time taken after it includes
// the drawing itself.
void RenderBaseline::Finish() { glFinish(); }

// Spreads the cubes over walls, each a grid shaped like the view, rounding up so that there are
// never too few cells. For 100 cubes at aspect 1.6: 4 walls of 25, 7 columns (the root of 40,
// rounded up) and 4 rows. The first three walls take 28 cubes each and the last the remaining 16.
void RenderBaseline::Arrange(std::size_t cubes, float aspect) {
    // About as many walls as cubes across a wall's height, so that the cubes stay a few pixels wide.
    const std::size_t walls = std::max<std::size_t>(1, static_cast<std::size_t>(std::cbrt(static_cast<double>(cubes))));
    const std::size_t perWall = (cubes + walls - 1) / walls;
    const auto columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(perWall * aspect))));
    const std::size_t rows = (perWall + columns - 1) / columns;
    const float tanHalf = std::tan(FieldOfViewDegrees * 0.5f * Math::Deg2Rad);

    std::vector<Vector4> offsets;
    offsets.reserve(cubes);
    for (std::size_t wall = 0; wall < walls && offsets.size() < cubes; ++wall) {
        const float depth = NearestWall + WallSpacing * static_cast<float>(wall);
        // Half the view's extent at this depth. Cells grow with distance, so each wall spans the
        // whole view and its cubes look about as large as those in front.
        const float halfHeight = depth * tanHalf, halfWidth = halfHeight * aspect;
        const float cellWidth = 2.0f * halfWidth / static_cast<float>(columns);
        const float cellHeight = 2.0f * halfHeight / static_cast<float>(rows);
        // Two thirds of the cell's area; the walls behind show through the gaps.
        const float size = 0.816f * std::min(cellWidth, cellHeight);
        for (std::size_t row = 0; row < rows && offsets.size() < cubes; ++row) {
            for (std::size_t column = 0; column < columns && offsets.size() < cubes; ++column) {
                const float x = -halfWidth + cellWidth * (static_cast<float>(column) + 0.5f);
                const float y = -halfHeight + cellHeight * (static_cast<float>(row) + 0.5f);
                // The centre sits half a cube behind the wall's depth, which puts the front face
                // on the plane the cell was measured for.
                offsets.emplace_back(x, y, depth + size * 0.5f, size);
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(Vector4)), offsets.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Remembered so that DrawCubes skips the upload while neither changes.
    _arrangedCubes = cubes;
    _arrangedAspect = aspect;
}

} // namespace Platform
