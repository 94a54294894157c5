// A linked OpenGL shader program built from our own sources in the
// host's shading dialect, and its uniforms by name.
#pragma once

#include <string>

#include "frontend/Gl.h"
#include "platform/core/Math.h"

namespace busline::frontend {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Empty on success, else the compiler's or linker's log with the stage.
    // `prologue` (the dialect's version line) goes before each source.
    std::string build(const char* prologue, const char* vertexSource, const char* fragmentSource);
    void use() const { glUseProgram(id_); }

    void set(const char* name, float v) const;
    void set(const char* name, int v) const;  // also a sampler's texture unit
    void set(const char* name, const Vec3& v) const;
    void set(const char* name, const glm::vec4& v) const;
    void set(const char* name, const glm::mat4& m) const;
    void set(const char* name, const glm::vec4* values, int count) const;

  private:
    GLuint id_ = 0;
};

}  // namespace busline::frontend
