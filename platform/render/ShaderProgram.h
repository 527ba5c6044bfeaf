#pragma once
#include <string>

namespace Platform {

// One linked GLSL program. Needs a current OpenGL context for its whole life.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links the sources, which have no version line (the platform's header goes first:
    // GlApi::ShaderHeader); returns an empty string on success, else the compiler's or linker's message
    // prefixed with `name`.
    std::string Build(const char* name, const char* vertexSource, const char* fragmentSource);
    unsigned Id() const { return _program; }
    // Location of a uniform (-1 when the program has none of that name, as OpenGL answers).
    int Uniform(const char* name) const;

private:
    unsigned _program = 0;
};

} // namespace Platform
