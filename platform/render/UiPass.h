#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class ShaderProgram;
class Texture;
class UiDrawList;

// Draws a UiDrawList over whatever is in the bound framebuffer: textured, vertex-coloured triangles in
// pixel coordinates (origin at the top left), alpha-blended, without depth. Also the owner of every
// Texture's GPU mirror: a texture is uploaded the first time it is drawn and again whenever its version
// moves on; the GPU object is freed when the texture dies or when the pass does.
//
// Needs a current OpenGL 3.3 context for its whole life; made and owned by the Renderer.
class UiPass {
public:
    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Empty when ready; otherwise why nothing can be drawn.
    const std::string& Error() const { return _error; }

    // Draws the list, laid out for a width x height screen, into the framebuffer's area of areaWidth x
    // areaHeight pixels at (left, bottom) (0 x 0: the width x height frame itself); returns the draw
    // calls made (one per non-empty batch).
    std::size_t Draw(const UiDrawList& list, int width, int height, int left = 0, int bottom = 0, int areaWidth = 0,
                     int areaHeight = 0);

    // Makes the texture's GPU copy current and binds it to unit 0 (null binds the white texel).
    void Bind(const Texture* texture);

private:
    void Upload(Texture& texture);
    void Release(Texture& texture);
    static void ReleaseHook(Texture& texture);

    std::string _error;
    std::unique_ptr<ShaderProgram> _program;
    int _viewportSizeUniform = -1;
    unsigned _vertexArray = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::size_t _vertexBufferBytes = 0;
    std::size_t _indexBufferBytes = 0;
    unsigned _whiteTexture = 0;
    std::vector<Texture*> _uploaded;  // textures holding a GPU object of this pass
};

} // namespace Platform
