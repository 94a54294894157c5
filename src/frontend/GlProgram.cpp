/*
 * Compiles a vertex and a fragment shader, links them into one program and writes its uniforms by
 * name. build() returns the first problem as text and skips the steps after it. The setters act on
 * whichever program is current, so use() has to come before them.
 */
#include "frontend/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace busline::frontend {

namespace {

// The handle goes out through `shader` even when compiling fails, so build() can delete it either
// way.
std::string compile(GLenum stage, const char* prologue, const char* source, GLuint& shader) {
    shader = glCreateShader(stage);
    // GL joins the two strings in order, which puts the version line ahead of the source, where
    // GLSL demands it.
    const char* parts[] = {prologue, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string GlProgram::build(const char* prologue, const char* vertexSource,
                             const char* fragmentSource) {
    GLuint vs = 0, fs = 0;
    std::string problem = compile(GL_VERTEX_SHADER, prologue, vertexSource, vs);
    if (problem.empty()) problem = compile(GL_FRAGMENT_SHADER, prologue, fragmentSource, fs);
    if (problem.empty()) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id_, sizeof log, nullptr, log);
            problem = std::string("linking: ") + log;
        }
    }
    // A shader attached to a program is only marked here and lives until the program goes. `fs` is
    // still 0 if the vertex stage failed.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return problem;
}

// A name the linked program lacks, or that its compiler dropped as unused, gives location -1,
// which glUniform calls ignore without an error.
void GlProgram::set(const char* name, float v) const {
    glUniform1f(glGetUniformLocation(id_, name), v);
}

void GlProgram::set(const char* name, int v) const {
    glUniform1i(glGetUniformLocation(id_, name), v);
}

void GlProgram::set(const char* name, const Vec3& v) const {
    glUniform3fv(glGetUniformLocation(id_, name), 1, glm::value_ptr(v));
}

void GlProgram::set(const char* name, const glm::vec4& v) const {
    glUniform4fv(glGetUniformLocation(id_, name), 1, glm::value_ptr(v));
}

// GL_FALSE means no transposing: glm stores matrices by column, as GL reads them.
void GlProgram::set(const char* name, const glm::mat4& m) const {
    glUniformMatrix4fv(glGetUniformLocation(id_, name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlProgram::set(const char* name, const glm::vec4* values, int count) const {
    glUniform4fv(glGetUniformLocation(id_, name), count, glm::value_ptr(values[0]));
}

}  // namespace busline::frontend
