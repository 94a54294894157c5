/*
 * Renders depth as the sun sees it, through an orthographic box, into a texture that shaders
 * compare against to find shadow. make comes first and needs a current GL context; then fit sets
 * the matrix, render fills the map with what the caller draws, and worldToMap and bind serve the
 * shading pass. A new fit changes the matrix at once, so the map must be rendered again before it
 * is read.
 */
#include "frontend/ShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::frontend {

namespace {

constexpr float kSunDistance = 60.0f;  // metres from the centre up to the map's eye
// This is the far plane; the near one is at 1. With the eye 60 up, the box reaches 59 metres from
// the centre towards the sun and 60 beyond it.
constexpr float kDepthRange = 120.0f;  // metres of depth the map holds

// The matrix attribute fills locations 2 to 5, one per column, and the casters' vertex arrays must
// match.
const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * aModel * vec4(aPosition, 1.0);
}
)";

const char* kDepthFragment = R"(void main() {
}
)";

}  // namespace

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

std::string ShadowMap::make(const char* prologue) {
    std::string problem = depth_.build(prologue, kDepthVertex, kDepthFragment);
    if (!problem.empty()) return problem;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kTexels, kTexels, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler's lookup yields the comparison, not the depth: a reference of 0.4 against a
    // stored 0.5 gives 1 (lit), 0.6 gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return "the shadow map's framebuffer is incomplete (status " + std::to_string(status) + ")";
    return "";
}

// toSun must be neither zero nor parallel to kWorldUp, or the view matrix breaks down.
void ShadowMap::fit(Vec3 centre, Vec3 toSun) {
    const Vec3 sun = glm::normalize(toSun);
    const glm::mat4 view = glm::lookAt(centre + sun * kSunDistance, centre, kWorldUp);
    // Snap the centre to the map's texel grid in the sun's view.
    const float texel = 2.0f * kReach / float(kTexels);
    const glm::vec4 seen = view * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(seen) / texel) * texel;
    const glm::mat4 shift =
        glm::translate(glm::mat4(1.0f), Vec3{seen.x - snapped.x, seen.y - snapped.y, 0.0f});
    viewProj_ = glm::ortho(-kReach, kReach, -kReach, kReach, 1.0f, kDepthRange) * shift * view;
    centre_ = centre;
}

// The projection is orthographic, so w stays 1 and no division is needed. The sides stop at 0.8 of
// the reach: 40 metres for a reach of 50.
bool ShadowMap::covers(Vec3 p) const {
    const glm::vec4 at = viewProj_ * glm::vec4(p, 1.0f);
    return std::abs(at.x) < 0.8f && std::abs(at.y) < 0.8f && std::abs(at.z) < 1.0f;
}

void ShadowMap::render(const std::function<void()>& casters) {
    GLint before = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool culled = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kTexels, kTexels);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Back faces are drawn too, so one-sided shapes cast whichever way they face.
    glDisable(GL_CULL_FACE);
    // Pushed back a little, so a surface that casts never shades itself.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.use();
    depth_.set("uViewProj", viewProj_);
    casters();
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (culled) glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Halves, then adds 0.5, so -1..1 becomes 0..1 in x, y and depth, the range of texture coordinates
// and stored depths.
glm::mat4 ShadowMap::worldToMap() const {
    const glm::mat4 toUnit = glm::scale(glm::translate(glm::mat4(1.0f), Vec3{0.5f}), Vec3{0.5f});
    return toUnit * viewProj_;
}

// Takes the enum, such as GL_TEXTURE1, not a bare index, and leaves unit 0 active.
void ShadowMap::bind(GLenum unit) const {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace busline::frontend
