#pragma once
// Turns an object about one of its own axes (0 x, 1 y, 2 z) by some degrees. A UI element turns in
// the screen plane through its RectTransform (its object's 3D transform plays no part in layout),
// so only its z axis shows; other objects turn their local rotation.

namespace cb {
class SceneObject;
}

namespace game {

void turnAboutOwnAxis(cb::SceneObject& object, int axis, float degrees);

}  // namespace game
