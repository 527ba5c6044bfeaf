/*
 * Turns a vertex and a fragment source into a linked OpenGL program and reports failures as text.
 * Build sends both stages through Compile, links them, and stores the result in _program once
 * everything has succeeded. A failing step deletes the GL objects made so far and returns the
 * driver's log, which InfoLog fetches for shaders and programs alike.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/render/GlApi.h"

#include <vector>

namespace Platform {
namespace {
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zero byte is kept, so the string below is terminated and comes out empty when
    // the driver has no log.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

// Returns 0 with error filled in when compilation fails; OpenGL does not use 0 as a shader name,
// so callers can test for it.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // The platform's version line and precisions, then the shared source.
    const char* parts[2] = {GlApi::ShaderHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

ShaderProgram::~ShaderProgram() {
    if (_program != 0) glDeleteProgram(_program);
}

std::string ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) return std::string(name) + " " + error;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return std::string(name) + " " + error;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is merely flagged for deletion here, and goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(name) + " link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return error;
    }
    // The earlier program is dropped this late so that a failed rebuild leaves it in use.
    if (_program != 0) glDeleteProgram(_program);
    _program = program;
    return {};
}

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

} // namespace Platform
