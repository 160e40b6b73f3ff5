#pragma once
// Type information and field tables. One table per type serves loading from content files,
// cloning, inspection and overlays of remote values.
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class LoadContext;
class CloneMap;
class Component;
using Json = nlohmann::json;

enum FieldFlags : unsigned {
  kFieldNone = 0,
  kFieldRemote = 1u << 0,    // may be replaced by a remote configuration value
  kFieldPositive = 1u << 1,  // a number that content must give above zero (a duration, a size)
};

// What a field holds, as far as plain values go (an overlay of remote values needs it).
enum class FieldKind { Other, Integer, Number, Boolean, Enumeration, Text };

// The values a number field (or each part of a vector field) may take: `Range`.
struct Limits {
  double min, max;
};

// One field of a type. `Holder` is Object for engine objects, or a plain record struct.
template <class Holder>
struct BasicField {
  std::string name;
  unsigned flags = kFieldNone;
  FieldKind kind = FieldKind::Other;
  // The key a remote value is found under; empty: made from the type and field names.
  std::string remoteKey;
  // The values a number field (each number of a vector) may hold, both ends included: content
  // outside is refused at load naming the field, and a remote overlay may write no other.
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  std::function<void(Holder&, const Json&, LoadContext&, const std::string& pointer)> read;
  std::function<Json(const Holder&)> write;
  std::function<void(const Holder& source, Holder& target, const CloneMap&)> copy;
};
using FieldInfo = BasicField<Object>;

// An operation that content can call by name: button clicks, animation events, timeline
// signals. Takes at most one argument, given as JSON (null when there is none).
// The content file that holds the call now running on `target` (a timeline, a clip, a scene),
// for an error in its argument; else the file of the target's node.
std::string CallArgumentFile(const Object& target);

struct MethodInfo {
  std::string name;
  std::function<void(Object&, const Json& argument)> invoke;
};

// Builds a field table; the member templates are defined in FieldCodec.h, which the
// .cpp defining a type's Reflect includes.
template <class Self, class Holder = Self>
class FieldList {
 public:
  explicit FieldList(std::vector<BasicField<Holder>>& out) : out_(out) {}
  template <class F, class Owner>
  FieldList& Field(const char* name, F Owner::*member, unsigned flags = kFieldNone);
  // Modifiers of the field listed last: the range its values must fall in, an explicit key.
  FieldList& Range(double minimum, double maximum) {
    out_.back().minimum = minimum;
    out_.back().maximum = maximum;
    return *this;
  }
  FieldList& RemoteKey(const char* key) {
    out_.back().remoteKey = key;
    return *this;
  }
  FieldList& Range(Limits limits) { return Range(limits.min, limits.max); }
  // Operations callable by name (engine objects only): void() or void(Arg).
  template <class Owner>
  FieldList& Method(const char* name, void (Owner::*method)());
  template <class Owner, class Arg>
  FieldList& Method(const char* name, void (Owner::*method)(Arg));
  void SetMethodSink(std::vector<MethodInfo>* methods) { methods_ = methods; }

 private:
  std::vector<BasicField<Holder>>& out_;
  std::vector<MethodInfo>* methods_ = nullptr;
};

template <class Self>
using Fields = FieldList<Self, Object>;

// The per-frame callbacks a component class has; the world lists a component only for those.
enum FrameCallback : unsigned {
  kFrameFixedUpdate = 1u << 0,
  kFrameUpdate = 1u << 1,
  kFrameLateUpdate = 1u << 2,
  kFrameAll = kFrameFixedUpdate | kFrameUpdate | kFrameLateUpdate,
};

// A callback counts as overridden unless it is plainly Component's own: one an override made
// private or protected cannot be inspected from here, so it counts too.
template <class T>
constexpr unsigned FrameCallbacksOf() {
  using Plain = void (Component::*)();
  unsigned out = 0;
  if (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; }) out |= kFrameFixedUpdate;
  if (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) out |= kFrameUpdate;
  if (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) out |= kFrameLateUpdate;
  return out;
}

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  const std::type_info* cppType = nullptr;  // the class this information was made for
  unsigned frameCallbacks = kFrameAll;      // components only
  std::function<std::unique_ptr<Object>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;                    // this type's own fields
  std::vector<MethodInfo> methods;                  // this type's own operations

  // This type or one of its bases has that name (for code that must not depend on a class).
  bool IsNamed(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t->name == typeName) return true;
    return false;
  }
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view fieldName) const;
  // Base fields first, in declaration order.
  std::vector<const FieldInfo*> AllFields() const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
};

template <class Self>
TypeInfo MakeTypeInfo(const char* name, const TypeInfo* base) {
  TypeInfo info;
  info.name = name;
  info.base = base;
  info.cppType = &typeid(Self);
  info.frameCallbacks = FrameCallbacksOf<Self>();
  if constexpr (!std::is_abstract_v<Self> && std::is_default_constructible_v<Self>)
    info.create = [] { return std::unique_ptr<Object>(new Self()); };
  if constexpr (requires(Fields<Self>& f) { Self::Reflect(f); }) {
    Fields<Self> list(info.fields);
    list.SetMethodSink(&info.methods);
    Self::Reflect(list);
  }
  return info;
}

// Types that content files may name.
class TypeRegistry {
 public:
  static void Register(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
};

template <class T>
void RegisterType() { TypeRegistry::Register(T::StaticType()); }

// Maps originals to their copies while a tree is cloned.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Remap(Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine

// Gives an engine object class its type information. Base must itself use RR_OBJECT (or be Object).
#define RR_OBJECT(Self, BaseClass)                                                    \
 public:                                                                              \
  static const ::engine::TypeInfo& StaticType() {                                     \
    static const ::engine::TypeInfo info =                                            \
        ::engine::MakeTypeInfo<Self>(#Self, &BaseClass::StaticType());                \
    return info;                                                                      \
  }                                                                                   \
  const ::engine::TypeInfo& Type() const override { return StaticType(); }            \
                                                                                      \
 private:
