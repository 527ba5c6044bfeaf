#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace Platform {

class ShaderProgram;

// The floors a frame's draw time is measured against (by the render benchmark): a bare clear of the
// surface, and a given count of triangles drawn as lit cubes in one instanced call with the plainest
// shader there is (one light, no fog, no sky). The cubes stand on a grid of walls across the whole view,
// nearest wall first, each wall covering about two thirds of the screen.
//
// Needs a current OpenGL 3.3 context for its whole life, beside (not instead of) a Renderer.
class RenderBaseline {
public:
    RenderBaseline();
    ~RenderBaseline();
    RenderBaseline(const RenderBaseline&) = delete;
    RenderBaseline& operator=(const RenderBaseline&) = delete;

    // Empty when ready; otherwise why nothing can be drawn.
    const std::string& Error() const { return _error; }

    void Clear(int width, int height);
    // Clears, then draws at least `triangles` triangles (whole cubes of twelve).
    void DrawCubes(std::size_t triangles, int width, int height);
    // Waits until the GPU has finished everything asked of it, so a timer around a draw sees all of it.
    static void Finish();

private:
    void Arrange(std::size_t cubes, float aspect);

    std::string _error;
    std::unique_ptr<ShaderProgram> _program;
    int _viewProjectionUniform = -1;
    unsigned _vertexArray = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _instanceBuffer = 0;
    std::size_t _arrangedCubes = 0;
    float _arrangedAspect = 0.0f;
};

} // namespace Platform
