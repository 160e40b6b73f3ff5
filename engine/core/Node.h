#pragma once
// A scene node: name, own active flag, parent, ordered children, ordered components, transform.
// A node owns its children and components; everything else holds Ref handles.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Node final : public Object {
  RR_OBJECT(Node, Object)

 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  World* GetWorld() const { return world_; }
  // Live children in order (destroyed ones are already gone for readers).
  std::vector<Node*> Children() const;
  size_t ChildCount() const;
  Node* FindChild(std::string_view name) const;
  // "a/b/c" below this node.
  Node* Find(std::string_view path) const;
  Node* Root();
  // Appends a detached node as the last child; returns it. Lifecycle runs if this node is live.
  Node* AddChild(std::unique_ptr<Node> child);
  Node* CreateChild(std::string name);
  // Moves this node under another parent (nullptr: a root of its world), keeping the world pose.
  void SetParent(Node* parent, bool keepWorldPose = true);
  int SiblingIndex() const;
  // The slash-separated path from the root, root name included.
  std::string Path() const;

  // --- where it came from, for errors that name the content file ---
  // The file it was read from and, when another file placed it or changed it (a template's
  // copy in a stage, an override), that one too: "Prefabs/Puck.json (in Stages/Stage 3.json)".
  // Empty for a node made by code.
  std::string ContentFile() const;
  void SetContentFile(std::string_view file);
  void SetPlacedBy(std::string_view file);
  void TakeContentFileOf(const Node& other);

  // --- activity ---
  bool ActiveSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and every change of parent, for the whole subtree.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- transform (rotation in degrees; most code needs only z, the view axis) ---
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; PoseChanged(); }
  Vec3 LocalEuler() const { return localEuler_; }
  void SetLocalEuler(Vec3 e) { localEuler_ = e; PoseChanged(); }
  float LocalRotation() const { return localEuler_.z; }
  void SetLocalRotation(float degrees) { localEuler_.z = degrees; PoseChanged(); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; PoseChanged(); }
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 LossyScale() const;
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  // Counts every write to this node's local transform and every change of its parent, so a
  // reader that kept the count (physics) knows the node stands as it saw it without comparing
  // the transform. Counted even when the value written is the same.
  uint32_t PoseVersion() const { return poseVersion_; }
  // The same, for all nodes of this thread together: unchanged means no node has moved.
  static uint64_t PoseChanges() { return poseChanges_; }

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponentObject(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponentObject(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& ComponentsRaw() const { return components_; }
  std::vector<Component*> Components() const;
  Component* GetComponentOfType(const TypeInfo& type) const;
  // The first live component whose type or a base is named `typeName`.
  Component* GetComponentByTypeName(std::string_view typeName) const;
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this node included.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchyOrDetached()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (child->IsAlive())
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchyOrDetached()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : children_)
      if (child->IsAlive()) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Node>>& ChildrenRaw() const { return children_; }

 private:
  friend class World;
  bool ActiveInHierarchyOrDetached() const { return world_ ? ActiveInHierarchy() : activeSelf_; }
  void PoseChanged() {
    ++poseVersion_;
    ++poseChanges_;
  }
  // Works out the cached flag again from the parent's, for this node and below.
  void RefreshActiveInHierarchy();

  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Node* parent_ = nullptr;
  World* world_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;  // survives scene loads (roots only)
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t poseVersion_ = 0;
  const std::string* contentFile_ = nullptr;  // interned: kept for the whole run
  const std::string* placedBy_ = nullptr;
  // Per thread: each world lives on one thread (the solver runs several at once).
  static thread_local uint64_t poseChanges_;
};

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace engine
