/*
 * Holds the scene tree together: nodes own their children and components, and lookups pass over
 * those that are destroyed but still stored. World pose is not cached; position, rotation and
 * scale are worked out by climbing the parents at each call. The active flag is cached and pushed
 * down the subtree, so it must be refreshed after a change of parent or own flag. An attached
 * World hears of a change only once the tree is in its new state.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

thread_local uint64_t Node::poseChanges_ = 0;

Node::Node(std::string name) { SetName(std::move(name)); }

Node::~Node() {
  // Children and components die with their node; their handles turn empty.
  components_.clear();
  children_.clear();
}

std::vector<Node*> Node::Children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (auto& c : children_)
    if (c->IsAlive()) out.push_back(c.get());
  return out;
}

size_t Node::ChildCount() const {
  size_t n = 0;
  for (auto& c : children_) n += c->IsAlive();
  return n;
}

Node* Node::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->IsAlive() && c->Name() == name) return c.get();
  return nullptr;
}

// Empty parts and "." are skipped, so "a//./b" finds the same node as "a/b" and an empty path
// returns this node. A part without a matching live child ends the walk with nullptr.
Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (n && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    n = n->FindChild(part);
  }
  return const_cast<Node*>(n);
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  raw->PoseChanged();
  children_.push_back(std::move(child));
  // A child that was active on its own turns inactive here under an inactive parent, before the
  // world is told.
  raw->RefreshActiveInHierarchy();
  if (world_) world_->OnAttached(raw);
  return raw;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

// Counts the live siblings in front: after a live A and a destroyed B, C has index 1. A root gives
// 0.
int Node::SiblingIndex() const {
  if (!parent_) return 0;
  int i = 0;
  for (auto& c : parent_->children_) {
    if (c.get() == this) return i;
    i += c->IsAlive();
  }
  return -1;
}

namespace {
// Content file names, each kept once for the run: nodes point at them.
const std::string* Intern(std::string_view file) {
  static std::mutex mutex;
  // A set never moves its strings, so the pointers handed out stay valid as it grows, and equal
  // names share one pointer.
  static std::set<std::string, std::less<>> names;
  std::lock_guard lock(mutex);
  auto it = names.find(file);
  if (it == names.end()) it = names.emplace(file).first;
  return &*it;
}
}  // namespace

std::string Node::ContentFile() const {
  if (!contentFile_) return placedBy_ ? *placedBy_ : std::string();
  if (!placedBy_ || placedBy_ == contentFile_) return *contentFile_;
  return *contentFile_ + " (in " + *placedBy_ + ")";
}

void Node::SetContentFile(std::string_view file) { contentFile_ = Intern(file); }

void Node::SetPlacedBy(std::string_view file) { placedBy_ = Intern(file); }

void Node::TakeContentFileOf(const Node& other) {
  contentFile_ = other.contentFile_;
  placedBy_ = other.placedBy_;
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + Name() : Name();
}

void Node::RefreshActiveInHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // The flags below depend on this one only: unchanged here, unchanged there.
  if (now == activeInHierarchy_) return;
  // Stored before the recursion, because the children read it through parent_.
  activeInHierarchy_ = now;
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Below an inactive parent the effective flag stays false either way, so the world has nothing
  // to hear.
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  if (world_ && parentActive && IsAlive()) world_->OnActiveChanged(this, active);
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Checked before anything is changed: a node owned by its own descendant would form a loop.
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) throw std::logic_error("a node cannot become its own descendant");
  // Read while the old parent is still in place; SetPosition and SetRotation later turn it into
  // local values under the new one.
  Vec3 worldPos = Position();
  float worldRot = Rotation();
  bool wasActive = world_ && ActiveInHierarchy();
  std::unique_ptr<Node> self;
  auto take = [&](std::vector<std::unique_ptr<Node>>& v) {
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    // Moved out before the erase, which would otherwise destroy this node.
    if (it != v.end()) { self = std::move(*it); v.erase(it); }
  };
  if (parent_) take(parent_->children_);
  else if (world_) take(world_->roots_);
  if (!self) throw std::logic_error("SetParent on a node that is not owned by a parent or a world");
  World* world = world_ ? world_ : (parent ? parent->world_ : nullptr);
  parent_ = parent;
  PoseChanged();
  if (parent) parent->children_.push_back(std::move(self));
  else world->roots_.push_back(std::move(self));
  RefreshActiveInHierarchy();
  // Local scale is left alone, so the world scale follows the new parent.
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  bool nowActive = world_ && ActiveInHierarchy();
  if (world_ && wasActive != nowActive) world_->OnActiveChanged(this, nowActive);
}

// Scale, then turn, then shift, and on to the parent. Point (1, 0) with scale 2, rotation 90 and
// position (5, 0) becomes (2, 0), (0, 2), (5, 2).
Vec2 Node::TransformPoint(Vec2 local) const {
  Vec2 p{local.x * localScale_.x, local.y * localScale_.y};
  p = Rotate(p, localEuler_.z) + localPosition_.XY();
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down, each step in reverse. An axis scaled to zero cannot be
// undone and yields 0.
Vec2 Node::InverseTransformPoint(Vec2 world) const {
  Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition_.XY(), -localEuler_.z);
  return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

Vec3 Node::Position() const {
  if (!parent_) return localPosition_;
  Vec2 xy = parent_->TransformPoint(localPosition_.XY());
  return {xy.x, xy.y, parent_->Position().z + localPosition_.z};
}

void Node::SetPosition(Vec3 world) {
  if (!parent_) return SetLocalPosition(world);
  Vec2 xy = parent_->InverseTransformPoint(world.XY());
  SetLocalPosition({xy.x, xy.y, world.z - parent_->Position().z});
}

float Node::Rotation() const { return localEuler_.z + (parent_ ? parent_->Rotation() : 0.f); }

void Node::SetRotation(float worldDegrees) {
  SetLocalRotation(worldDegrees - (parent_ ? parent_->Rotation() : 0.f));
}

// Multiplied axis by axis with rotation ignored: an unscaled child turned 90 degrees under a scale
// of (2, 1) still reports (2, 1).
Vec2 Node::LossyScale() const {
  Vec2 s{localScale_.x, localScale_.y};
  if (parent_) {
    Vec2 p = parent_->LossyScale();
    s = {s.x * p.x, s.y * p.y};
  }
  return s;
}

Component* Node::AddComponentObject(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  if (world_) world_->OnComponentAdded(raw);
  return raw;
}

std::vector<Component*> Node::Components() const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (c->IsAlive()) out.push_back(c.get());
  return out;
}

Component* Node::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->IsAlive() && c->Type().IsNamed(typeName)) return c.get();
  return nullptr;
}

// Bases match as well, by the address of their TypeInfo; the first match in order of addition
// wins.
Component* Node::GetComponentOfType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->IsAlive() && c->Type().IsA(type)) return c.get();
  return nullptr;
}

}  // namespace engine
