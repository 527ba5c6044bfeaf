/*
 * Turns a UiDrawList into indexed OpenGL draws, one per non-empty batch, and keeps GPU copies of
 * the textures those batches sample. Draw uploads the list's vertices and indices, then Bind
 * selects each batch's texture, calling Upload first when the GPU copy is absent or out of date.
 * Textures given a GPU handle are recorded in _uploaded until Release drops them, either from the
 * destructor or through the static hook when a texture dies first. Construction, drawing and
 * destruction issue GL calls, so all need the context current.
 */
#include "platform/render/UiPass.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace Platform {
namespace {
// The release hook is a plain function pointer and carries no object, so it finds the pass here.
UiPass* s_active = nullptr;

} // namespace

UiPass::UiPass() : _program(std::make_unique<ShaderProgram>()) {
    assert(s_active == nullptr && "only one UiPass may live at a time");
    s_active = this;
    Texture::SetReleaseHook(&UiPass::ReleaseHook);

    _error = _program->Build("ui", BuiltinShaders::UiVertex, BuiltinShaders::UiFragment);
    // _error stays set after a failed build, which makes Draw return 0 before it touches any GL
    // state.
    if (!_error.empty()) return;
    _viewportSizeUniform = _program->Uniform("uViewportSize");
    glUseProgram(_program->Id());
    // A sampler uniform holds a texture unit number, not a texture name; 0 matches the GL_TEXTURE0
    // that Draw activates.
    glUniform1i(_program->Uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);  // kept by the vertex array
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), GlBuffers::ByteOffset(offsetof(UiVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), GlBuffers::ByteOffset(offsetof(UiVertex, U)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0..255 to 0..1. On a little-endian machine 0xff0000ff lies in memory as
    // ff 00 00 ff, which reads as opaque red.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          GlBuffers::ByteOffset(offsetof(UiVertex, Rgba)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; with only level 0 present the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    _uploaded.reserve(16);
}

// Release erases its texture from _uploaded, which is what ends the loop. Surviving textures are
// left with handle 0, so a later pass would upload them afresh.
UiPass::~UiPass() {
    while (!_uploaded.empty()) Release(*_uploaded.back());
    if (_whiteTexture != 0) glDeleteTextures(1, &_whiteTexture);
    if (_vertexArray != 0) glDeleteVertexArrays(1, &_vertexArray);
    if (_vertexBuffer != 0) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer != 0) glDeleteBuffers(1, &_indexBuffer);
    _program.reset();
    Texture::SetReleaseHook(nullptr);
    s_active = nullptr;
}

std::size_t UiPass::Draw(const UiDrawList& list, int width, int height, int left, int bottom, int areaWidth,
                         int areaHeight) {
    if (!_error.empty() || list.Empty() || width <= 0 || height <= 0) return 0;
    if (areaWidth <= 0 || areaHeight <= 0) {
        glViewport(0, 0, width, height);
    } else {
        // Only the viewport changes; the shader still gets width x height. An 800 x 600 picture in
        // a 400 x 300 area therefore appears at half size.
        glViewport(left, bottom, areaWidth, areaHeight);
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha over the frame; the frame's own alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program->Id());
    glUniform2f(_viewportSizeUniform, static_cast<float>(width), static_cast<float>(height));
    // Also restores the index buffer binding, which the index upload below writes through.
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    GlBuffers::Upload(GL_ARRAY_BUFFER, _vertexBufferBytes, list.Vertices.data(),
                      list.Vertices.size() * sizeof(UiVertex));
    GlBuffers::Upload(GL_ELEMENT_ARRAY_BUFFER, _indexBufferBytes, list.Indices.data(),
               list.Indices.size() * sizeof(std::uint32_t));
    glActiveTexture(GL_TEXTURE0);

    std::size_t drawCalls = 0;
    for (const UiBatch& batch : list.Batches) {
        // BatchFor can open a batch that never receives indices.
        if (batch.IndexCount == 0) continue;
        assert(batch.FirstIndex + batch.IndexCount <= list.Indices.size() && "a UI batch runs past the index list");
        Bind(batch.TextureData);
        // The offset is in bytes: FirstIndex 6 starts at byte 24. Indices count from the start of
        // the whole vertex list, so no base vertex is needed.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                       GlBuffers::ByteOffset(batch.FirstIndex * sizeof(std::uint32_t)));
        ++drawCalls;
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Depth clears obey this mask, so leaving it off would stop the next one from working. Depth
    // testing and culling stay disabled on return.
    glDepthMask(GL_TRUE);
    return drawCalls;
}

void UiPass::Bind(const Texture* texture) {
    if (texture == nullptr) {
        glBindTexture(GL_TEXTURE_2D, _whiteTexture);
        return;
    }
    // The GPU mirror is the pass's to keep in step; the pixels themselves are not changed.
    Texture& mirrored = const_cast<Texture&>(*texture);
    // However often the pixels changed since the last draw, one upload catches up.
    if (mirrored.GpuHandle == 0 || mirrored.UploadedVersion != mirrored.Version()) Upload(mirrored);
    glBindTexture(GL_TEXTURE_2D, mirrored.GpuHandle);
}

void UiPass::Upload(Texture& texture) {
    const bool fresh = texture.GpuHandle == 0;
    if (fresh) {
        GLuint handle = 0;
        glGenTextures(1, &handle);
        texture.GpuHandle = handle;
        _uploaded.push_back(&texture);
    }
    glBindTexture(GL_TEXTURE_2D, texture.GpuHandle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.Mipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.Pixels().data());
    } else {
        // A texture's size is fixed, so later uploads only replace the texels.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.Pixels().data());
    }
    // Needed after both paths, since the smaller levels are built from level 0 and would otherwise
    // keep the old picture.
    if (texture.Mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    texture.UploadedVersion = texture.Version();
}

void UiPass::Release(Texture& texture) {
    const GLuint handle = texture.GpuHandle;
    glDeleteTextures(1, &handle);
    texture.GpuHandle = 0;
    texture.UploadedVersion = 0;
    std::erase(_uploaded, &texture);
}

void UiPass::ReleaseHook(Texture& texture) {
    if (s_active != nullptr) s_active->Release(texture);
}

} // namespace Platform
