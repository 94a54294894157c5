/*
 * Exposes the lens settings and depth to scripts; FrameViewBuilder reads them when it chooses and
 * copies a camera.
 */
#include "platform/view/Camera.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void Camera::describe(ScriptType<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
}

}  // namespace busline
