// The one door to OpenGL for the shared front end. Everything here draws
// with the part of OpenGL 3.3 core that OpenGL ES 3.0 (and so WebGL 2) also
// has, so a host on either supplies its own headers through this file and
// chooses the shading language's dialect; the sources of the shaders carry
// no version line of their own.
#pragma once

#if defined(BUSLINE_GLES3)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace busline::frontend {

enum class GlDialect { Desktop33, Es30 };

// What goes before every shader of ours: the version line and, on ES, the
// default precisions (ES fragment shaders have none for floats).
inline const char* shaderPrologue(GlDialect d) {
    return d == GlDialect::Es30 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                : "#version 330 core\n";
}

// The window's back buffer as a framebuffer query names it: OpenGL ES
// (whose headers have no BACK_LEFT) calls it BACK, OpenGL 3.3 BACK_LEFT.
inline GLenum windowBackBuffer([[maybe_unused]] GlDialect d) {
#if defined(BUSLINE_GLES3)
    return GL_BACK;
#else
    return d == GlDialect::Es30 ? GL_BACK : GL_BACK_LEFT;
#endif
}

// The version line ImGui's OpenGL renderer picks its own shaders by.
inline const char* imguiShaderVersion(GlDialect d) {
    return d == GlDialect::Es30 ? "#version 300 es" : "#version 330 core";
}

}  // namespace busline::frontend
