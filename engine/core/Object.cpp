/*
 * Gives an object the shared Lifeline through which weak handles learn that it is gone, and looks
 * up types, fields and methods by name. The Lifeline is a separate allocation, so a handle can
 * outlive its target and still read as empty. Type lookups go through one process-wide map under
 * one mutex.
 */
#include "engine/core/Object.h"

#include <map>
#include <mutex>

#include "engine/core/Reflection.h"

namespace engine {

Object::Object() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})) {}

Object::~Object() { lifeline_->target = nullptr; }

const TypeInfo& Object::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Object";
    return t;
  }();
  return info;
}

const TypeInfo& Object::Type() const { return StaticType(); }

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // Searches from the derived type towards its bases, so a derived field hides a base field of the
  // same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was gathered derived first; walking it backwards puts Object's fields before Node's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
// Shared by every thread's world: each run registers its types again while others load content.
std::mutex& TypesMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
  std::lock_guard lock(TypesMutex());
  // Keeps the address, so the TypeInfo must outlive the map. Registering a name again replaces its
  // entry.
  Types()[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  std::lock_guard lock(TypesMutex());
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second;
}

}  // namespace engine
