/*
 * Turns described fields into JSON and sets a field from JSON, by running a describe() callback
 * against one of two visitors. Reader collects the fields into a JSON object, using a fresh Reader
 * for each record and list element. Writer carries a path split into tokens, follows them down as
 * the callback names fields, and sets the field where the path ends. Reading a single field reads
 * them all, then walks the result by the same tokens. References leave as object paths and come
 * back through the caller's resolver.
 */
#include "engine/core/json_fields.hpp"

#include <cmath>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

using nlohmann::json;

namespace {

// "passengers[2].seat" becomes "passengers", "[2]", "seat". Index tokens keep their brackets so
// that they equal the element names Fields::field gives. The dot after "]" finds cur empty and
// adds nothing, so no token is ever empty.
std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : path) {
    if (c == '.') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (c == '[') {
      if (!cur.empty()) out.push_back(cur);
      cur = "[";
    } else if (c == ']') {
      cur += ']';
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

template <int N, class V>
json vecToJson(const V& v) {
  json a = json::array();
  for (int i = 0; i < N; ++i) a.push_back(v[i]);
  return a;
}

class Reader : public Fields {
 public:
  json out = json::object();
  void put(std::string_view name, json v) { out[std::string(name)] = std::move(v); }
  void value(std::string_view n, int& v) override { put(n, v); }
  void value(std::string_view n, float& v) override { put(n, v); }
  void value(std::string_view n, double& v) override { put(n, v); }
  void value(std::string_view n, bool& v) override { put(n, v); }
  void value(std::string_view n, std::string& v) override { put(n, v); }
  void value(std::string_view n, glm::vec2& v) override { put(n, vecToJson<2>(v)); }
  void value(std::string_view n, glm::vec3& v) override { put(n, vecToJson<3>(v)); }
  void value(std::string_view n, glm::vec4& v) override { put(n, vecToJson<4>(v)); }
  void value(std::string_view n, glm::quat& v) override {
    put(n, json::array({v.x, v.y, v.z, v.w}));
  }
  void reference(std::string_view n, HandleId& id, const RefInfo&) override {
    put(n, refToJson(id));
  }
  void event(std::string_view n, EventBase& e) override {
    json calls = json::array();
    for (auto& c : e.persistent) {
      calls.push_back(
          {{"target", refToJson(c.target.id())}, {"op", c.op}, {"arg", describeOpArg(c.arg)}});
    }
    put(n, {{"persistent", calls}});
  }
  void record(std::string_view n, const std::function<void(Fields&)>& visit) override {
    Reader inner;
    visit(inner);
    put(n, inner.out);
  }
  void list(std::string_view n, const ListAccess& access) override {
    json arr = json::array();
    for (std::size_t i = 0, size = access.size(); i < size; ++i) {
      Reader inner;
      access.element(i, inner);
      // The element visit puts its value under the key "[i]"; only the value goes into the array.
      // Null holds the place of an element that put nothing, so later indices do not shift.
      arr.push_back(inner.out.begin() != inner.out.end() ? inner.out.begin().value() : json());
    }
    put(n, arr);
  }
};

// depth_ counts the tokens already entered. found means the path reached a field, even if the
// value was then refused, in which case error holds the reason. Later fields are passed over once
// found is set, so the first match wins.
class Writer : public Fields {
 public:
  Writer(std::vector<std::string> tokens, const json& v, const RefResolver& r)
      : tokens_(std::move(tokens)), value_(v), resolve_(r) {}
  bool found = false;
  std::string error;

  void value(std::string_view n, int& v) override { number(n, v, true); }
  void value(std::string_view n, float& v) override { number(n, v, false); }
  void value(std::string_view n, double& v) override { number(n, v, false); }
  void value(std::string_view n, bool& v) override {
    if (!here(n)) return;
    if (value_.is_boolean()) v = value_.get<bool>();
    else if (value_.is_number_integer()) v = value_.get<int>() != 0;
    else error = "expected true or false";
  }
  void value(std::string_view n, std::string& v) override {
    if (!here(n)) return;
    if (value_.is_string()) v = value_.get<std::string>();
    else error = "expected a string";
  }
  void value(std::string_view n, glm::vec2& v) override { vec<2>(n, v); }
  void value(std::string_view n, glm::vec3& v) override { vec<3>(n, v); }
  void value(std::string_view n, glm::vec4& v) override { vec<4>(n, v); }
  void value(std::string_view n, glm::quat& v) override {
    if (!here(n)) return;
    if (!value_.is_array() || value_.size() != 4) {
      error = "expected [x, y, z, w]";
      return;
    }
    // The array is in x, y, z, w order, but the constructor takes w first: [0, 0, 0, 2] gives w =
    // 2, normalised to 1.
    v = glm::normalize(glm::quat(value_[3].get<float>(), value_[0].get<float>(),
                                 value_[1].get<float>(), value_[2].get<float>()));
  }
  void reference(std::string_view n, HandleId& id, const RefInfo& info) override {
    if (!here(n)) return;
    if (value_.is_null()) {
      id = {};
      return;
    }
    if (!value_.is_string()) {
      error = "expected a target such as \"/Root/Child\" or null";
      return;
    }
    auto text = value_.get<std::string>();
    // Calling an empty std::function would throw, so a missing resolver counts as finding no
    // target.
    Handled* h = resolve_ ? resolve_(text) : nullptr;
    if (!h) {
      error = "no target '" + text + "'";
      return;
    }
    // A behaviour field accepts an object that carries such a behaviour.
    if (!info.toObject && !info.accepts(h)) {
      // The first behaviour that fits wins. If none does, h stays the object and the last check
      // below reports the mismatch.
      if (auto* o = dynamic_cast<SceneObject*>(h)) {
        for (auto& b : o->behaviours())
          if (info.accepts(b.get())) {
            h = b.get();
            break;
          }
      }
    }
    // The other way round, a behaviour given for an object field stands for the object that
    // carries it.
    if (info.toObject && !info.accepts(h)) {
      if (auto* b = dynamic_cast<Behaviour*>(h)) h = &b->object();
    }
    if (!info.accepts(h)) {
      error = "'" + text + "' is not a " + std::string(info.typeName);
      return;
    }
    // Every refusal returns before this, so a failed write leaves the reference as it was.
    id = h->handleId();
  }
  void event(std::string_view n, EventBase&) override {
    if (here(n)) error = "events cannot be set";
  }
  void record(std::string_view n, const std::function<void(Fields&)>& visit) override {
    if (found || depth_ >= tokens_.size() || tokens_[depth_] != n) return;
    if (depth_ + 1 == tokens_.size()) {
      found = true;
      error = "a record is set field by field (use a dotted path)";
      return;
    }
    ++depth_;
    visit(*this);
    // Stepping back up lets the fields visited after this record be compared with the right token
    // when nothing inside matched.
    --depth_;
  }
  void list(std::string_view n, const ListAccess& access) override {
    if (found || depth_ >= tokens_.size() || tokens_[depth_] != n) return;
    if (depth_ + 1 == tokens_.size()) {
      found = true;
      if (!value_.is_array()) {
        error = "expected an array";
        return;
      }
      // Setting a whole list takes on the array's length first. Each element then gets its own
      // Writer, whose one-token path "[i]" matches the name the element is visited under.
      access.resize(value_.size());
      for (std::size_t i = 0; i < value_.size(); ++i) {
        Writer inner({"[" + std::to_string(i) + "]"}, value_[i], resolve_);
        access.element(i, inner);
        if (!inner.error.empty()) {
          error = inner.error;
          return;
        }
      }
      return;
    }
    const std::string& idx = tokens_[depth_ + 1];
    std::size_t i = 0;
    // The shortest index is "[0]", three characters. stoul starts after the bracket and stops at
    // "]", so "[2]" reads as 2, which a list of two elements refuses.
    if (idx.size() < 3 || idx.front() != '[' || (i = std::stoul(idx.substr(1))) >= access.size()) {
      found = true;
      error = "no element " + idx;
      return;
    }
    // For "passengers[2].seat" depth_ goes from 0 to 1 here, the element matches "[2]" as a record
    // and moves it to 2, and seat is then the last token.
    ++depth_;
    access.element(i, *this);
    --depth_;
  }

 private:
  // Matches only on the last token, so a plain field with more path behind it is not a match.
  // found is set before the value is checked, so a refused value reports its own reason instead of
  // "no field".
  bool here(std::string_view n) {
    if (found || depth_ + 1 != tokens_.size() || tokens_[depth_] != n) return false;
    found = true;
    return true;
  }
  template <class T>
  void number(std::string_view n, T& v, bool integral) {
    if (!here(n)) return;
    // JSON booleans do not count as numbers, hence their own branch: true becomes 1. Enum fields
    // also arrive here, as ints.
    if (value_.is_boolean()) v = static_cast<T>(value_.get<bool>());
    else if (!value_.is_number()) error = "expected a number";
    else if (integral && !value_.is_number_integer() &&
             std::floor(value_.get<double>()) != value_.get<double>())
      error = "expected an integer";
    else v = static_cast<T>(value_.get<double>());
  }
  template <int N, class V>
  void vec(std::string_view n, V& v) {
    if (!here(n)) return;
    if (!value_.is_array() || value_.size() != N) {
      error = "expected an array of " + std::to_string(N) + " numbers";
      return;
    }
    for (int i = 0; i < N; ++i) {
      if (!value_[static_cast<std::size_t>(i)].is_number()) {
        error = "expected numbers";
        return;
      }
      v[i] = value_[static_cast<std::size_t>(i)].get<float>();
    }
  }

  std::vector<std::string> tokens_;
  const json& value_;
  const RefResolver& resolve_;
  std::size_t depth_ = 0;
};

}  // namespace

json refToJson(HandleId id) {
  // The registry holds the pointer Handled's constructor gave it, so the void* must be cast back
  // to Handled* before any dynamic_cast. A stale or unset id resolves to null and reads as JSON
  // null.
  auto* h = static_cast<Handled*>(HandleRegistry::get().resolve(id));
  if (!h) return nullptr;
  if (auto* o = dynamic_cast<SceneObject*>(h)) return {{"path", o->path()}};
  if (auto* b = dynamic_cast<Behaviour*>(h))
    return {{"path", b->object().path()}, {"type", b->typeName()}};
  return nullptr;
}

json readFields(const std::function<void(Fields&)>& describe) {
  Reader r;
  describe(r);
  return r.out;
}

// out is assigned only once every token has been found. An empty path has no tokens and so yields
// the whole object.
bool readField(const std::function<void(Fields&)>& describe, std::string_view path, json& out) {
  json all = readFields(describe);
  const json* cur = &all;
  for (auto& t : splitPath(path)) {
    if (t.front() == '[') {
      std::size_t i = std::strtoul(t.c_str() + 1, nullptr, 10);
      if (!cur->is_array() || i >= cur->size()) return false;
      cur = &(*cur)[i];
    } else {
      // The const operator[] needs an existing key, so contains() has to be asked first.
      if (!cur->is_object() || !cur->contains(t)) return false;
      cur = &(*cur)[t];
    }
  }
  out = *cur;
  return true;
}

std::string writeField(const std::function<void(Fields&)>& describe, std::string_view path,
                       const json& value, const RefResolver& resolve) {
  auto tokens = splitPath(path);
  if (tokens.empty()) return "no field given";
  Writer w(tokens, value, resolve);
  describe(w);
  if (!w.found) return "no field '" + std::string(path) + "'";
  return w.error;
}

}  // namespace cb
