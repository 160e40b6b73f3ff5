/*
 * Copies objects in two passes. CopyStructure builds the nodes and components and enters each
 * original with its copy in a CloneMap; CopyFields then copies the reflected values through that
 * map. The order matters: a field may refer to an object further on in the tree, whose copy must
 * exist before the reference can be remapped.
 */
#include "engine/core/Clone.h"

#include <stdexcept>

namespace engine {
namespace {

std::unique_ptr<Component> NewComponentLike(const Component& c) {
  const TypeInfo& type = c.Type();
  if (!type.create) throw std::logic_error("component type " + type.name + " cannot be copied");
  auto obj = type.create();
  auto* comp = dynamic_cast<Component*>(obj.get());
  if (!comp) throw std::logic_error(type.name + " is not a component");
  // Released only after the cast succeeded; if it throws above, obj still frees the object.
  obj.release();
  return std::unique_ptr<Component>(comp);
}

struct Pair {
  const Component* source;
  Component* copy;
};

std::unique_ptr<Node> CopyStructure(const Node& n, CloneMap& map, std::vector<Pair>& pairs) {
  auto copy = std::make_unique<Node>(n.Name());
  copy->SetActive(n.ActiveSelf());
  copy->SetLocalPosition(n.LocalPosition());
  copy->SetLocalEuler(n.LocalEuler());
  copy->SetLocalScale(n.LocalScale());
  copy->TakeContentFileOf(n);
  map.Add(&n, copy.get());
  for (auto& c : n.ComponentsRaw()) {
    // Dead components and children are left out and get no entry in the map.
    if (!c->IsAlive()) continue;
    Component* added = copy->AddComponentObject(NewComponentLike(*c));
    added->SetEnabled(c->Enabled());
    map.Add(c.get(), added);
    pairs.push_back({c.get(), added});
  }
  for (auto& child : n.ChildrenRaw())
    if (child->IsAlive()) copy->AddChild(CopyStructure(*child, map, pairs));
  return copy;
}

void CopyFields(const std::vector<Pair>& pairs, const CloneMap& map) {
  for (auto& [source, copy] : pairs)
    for (const FieldInfo* f : source->Type().AllFields()) f->copy(*source, *copy, map);
}

}  // namespace

std::unique_ptr<Node> CloneTree(const Node& original) {
  CloneMap map;
  std::vector<Pair> pairs;
  auto root = CopyStructure(original, map, pairs);
  CopyFields(pairs, map);
  return root;
}

std::vector<std::unique_ptr<Node>> CloneTrees(const std::vector<std::unique_ptr<Node>>& originals) {
  CloneMap map;
  std::vector<Pair> pairs;
  std::vector<std::unique_ptr<Node>> roots;
  roots.reserve(originals.size());
  // One map serves all roots, and no field is copied before the last root is built, so the first
  // tree can refer into the last.
  for (auto& original : originals) roots.push_back(CopyStructure(*original, map, pairs));
  CopyFields(pairs, map);
  return roots;
}

std::unique_ptr<Object> CloneObject(const Object& original) {
  const TypeInfo& type = original.Type();
  if (!type.create) throw std::logic_error("type " + type.name + " cannot be copied");
  auto copy = type.create();
  CloneMap map;
  // Entered before the fields are copied, so a field that refers to the object itself points to
  // the copy.
  map.Add(&original, copy.get());
  for (const FieldInfo* f : type.AllFields()) f->copy(original, *copy, map);
  copy->SetName(original.Name());
  return copy;
}

}  // namespace engine
