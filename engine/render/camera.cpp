/*
 * Picks the main camera and turns a camera's settings into pixels and matrices. Both screen
 * conversions take the same path: targetSize gives the picture's size, pixelRect the part the
 * camera fills, aspect the shape of that part, then viewMatrix and projectionMatrix do the rest.
 * Window points run y down while pixelRect runs y up, so both conversions flip y, and a change to
 * one must be matched in the other.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.hpp"

namespace cb {

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : RenderRegistry::get().cameras.items()) {
    if (c->object().tag != "MainCamera") continue;
    // The handle index breaks ties, so equal depths give the same camera whatever order the
    // registry lists them in.
    if (!best || c->depth < best->depth ||
        (c->depth == best->depth && c->handleId().index < best->handleId().index))
      best = c;
  }
  return best;
}

glm::ivec2 Camera::targetSize(glm::ivec2 screen) const {
  if (targetTexture) return {std::max(targetTexture->width, 1), std::max(targetTexture->height, 1)};
  return glm::max(screen, glm::ivec2(1));
}

glm::ivec4 Camera::pixelRect(glm::ivec2 size) const {
  glm::vec4 r = glm::clamp(rect, glm::vec4(0), glm::vec4(1));
  float x0 = r.x * size.x, y0 = r.y * size.y;
  float x1 = std::min(r.x + r.z, 1.0f) * size.x, y1 = std::min(r.y + r.w, 1.0f) * size.y;
  // The edges are rounded, not the width, so neighbouring rects meet with no gap or overlap: two
  // halves of a 101 pixel window give 0 to 51 and 51 to 101.
  auto ix0 = static_cast<int>(x0 + 0.5f), iy0 = static_cast<int>(y0 + 0.5f);
  return {ix0, iy0, std::max(static_cast<int>(x1 + 0.5f) - ix0, 1),
          std::max(static_cast<int>(y1 + 0.5f) - iy0, 1)};
}

float Camera::aspect(glm::ivec2 size) const {
  glm::ivec4 p = pixelRect(size);
  return static_cast<float>(p.z) / static_cast<float>(p.w);
}

glm::mat4 Camera::viewMatrix() const {
  const SceneObject& o = object();
  // Rigid pose only: scaling a camera's object must not squash the view.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  // The camera looks along +z; OpenGL's eye space looks along -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  // These limits keep the matrix invertible when the fields hold zero or reversed clip planes;
  // screenPointToRay needs its inverse.
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  aspect = std::max(aspect, 1e-4f);
  if (orthographic) {
    float h = std::max(orthographicSize, 1e-4f);
    return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const {
  glm::ivec2 size = targetSize(screen);
  glm::ivec4 px = pixelRect(size);
  glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix(aspect(size)) * eye;
  // A perspective w is 0 in the camera's own plane, so this avoids dividing by zero. Behind the
  // camera w is negative and x and y come out mirrored, so check the sign of z before using them.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  glm::vec2 ndc = glm::vec2(clip) / w;
  float x = px.x + (ndc.x * 0.5f + 0.5f) * px.z;
  float yUp = px.y + (ndc.y * 0.5f + 0.5f) * px.w;
  return {x, static_cast<float>(size.y) - yUp, -eye.z};
}

ScreenRay Camera::screenPointToRay(glm::vec2 p, glm::ivec2 screen) const {
  glm::ivec2 size = targetSize(screen);
  glm::ivec4 px = pixelRect(size);
  glm::vec2 ndc{(p.x - px.x) / px.z * 2.0f - 1.0f, ((size.y - p.y) - px.y) / px.w * 2.0f - 1.0f};
  glm::mat4 inv = glm::inverse(projectionMatrix(aspect(size)) * viewMatrix());
  // The same pixel on the near (-1) and far (1) planes; the ray starts on the near plane, which
  // serves orthographic views too.
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  glm::vec3 nearPoint = glm::vec3(a) / a.w, farPoint = glm::vec3(b) / b.w;
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

void Camera::describe(Fields& f) {
  f.field("orthographic", orthographic);
  f.field("fog", fog);
  f.field("fieldOfView", fieldOfView);
  f.field("orthographicSize", orthographicSize);
  f.field("nearClipPlane", nearClipPlane);
  f.field("farClipPlane", farClipPlane);
  f.field("rect", rect);
  f.field("depth", depth);
  f.field("clearFlags", clearFlags);
  f.field("backgroundColor", backgroundColor);
  f.field("cullingMask", cullingMask);
}

}  // namespace cb
