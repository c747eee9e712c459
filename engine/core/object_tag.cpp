#include "engine/core/object_tag.hpp"

#include "engine/core/scene_object.hpp"

namespace cb {

namespace {
std::vector<SceneObject*>& taggedObjects() {
  static std::vector<SceneObject*> list;
  return list;
}
}  // namespace

const std::vector<SceneObject*>& ObjectTag::tagged() { return taggedObjects(); }

ObjectTag::~ObjectTag() { set(kDefault); }

ObjectTag& ObjectTag::set(std::string_view s) {
  if (s.data() != data()) std::string::assign(s);
  auto& list = taggedObjects();
  const bool own = s != kDefault;
  if (own && slot_ == npos) {
    slot_ = list.size();
    list.push_back(owner_);
  } else if (!own && slot_ != npos) {
    // The last one takes the leaver's place; it is told its new slot through its tag.
    SceneObject* last = list.back();
    list[slot_] = last;
    list.pop_back();
    if (last != owner_) last->tag.slot_ = slot_;
    slot_ = npos;
  }
  return *this;
}

}  // namespace cb
