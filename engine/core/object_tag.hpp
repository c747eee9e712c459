#pragma once
// A scene object's tag. Objects whose tag is not the default one are kept in one list, so a find
// by tag looks at those few rather than at every object of the scenes. Assign a new tag whole
// (`o.tag = "Player"`); the string's own editing calls would pass the list by.

#include <string>
#include <string_view>
#include <vector>

namespace cb {

class SceneObject;

class ObjectTag : public std::string {
 public:
  static constexpr std::string_view kDefault = "Untagged";

  explicit ObjectTag(SceneObject& owner) : std::string(kDefault), owner_(&owner) {}
  ~ObjectTag();
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return set(other); }
  ObjectTag& operator=(std::string_view s) { return set(s); }
  ObjectTag& operator=(const std::string& s) { return set(s); }
  ObjectTag& operator=(const char* s) { return set(s); }

  // Every object with a tag other than the default, in no particular order.
  static const std::vector<SceneObject*>& tagged();

 private:
  ObjectTag& set(std::string_view s);

  SceneObject* owner_;
  std::size_t slot_ = npos;  // in the list of tagged objects
};

}  // namespace cb
