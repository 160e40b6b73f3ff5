#pragma once
// The drawing components of a world (sprites, lines, cameras) that are enabled in an active
// hierarchy, kept as they enable and disable, so a frame finds them without walking the tree and
// casting every component. Each member keeps its place in the hierarchy (checked every frame, worked
// out again only when its node moved in the tree) and whether a `Static` node holds it.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Node;
class World;

enum class DrawKind : uint8_t { Sprite, Line, Camera };

struct Drawable {
  Component* component = nullptr;
  // Empty once the component is destroyed: one switched on while its tree was being destroyed
  // never hears OnDisable, and is dropped by this instead.
  Ref<Component> alive;
  DrawKind kind = DrawKind::Sprite;
  bool isStatic = false;  // on or under a node with an enabled Static
  int rank = 0;           // hierarchy order among the members: depth first, components before children
  bool placed = false;    // chain and path are up to date
  std::vector<Node*> chain;  // the node, its parent, ... its root
  std::vector<int> path;     // root's place, each child's place below it, the component's place last
};

class DrawList {
 public:
  // Called from the components' OnEnable / OnDisable.
  static void Add(Component* component, DrawKind kind);
  static void Remove(Component* component);
  // A Static marker on some node of this world turned on or off.
  static void StaticChanged(const World* world);
  // The world's list; nullptr while it has no members.
  static DrawList* For(const World* world);

  // Brings places and ranks up to date against the world's live roots, in order.
  void Refresh(const std::vector<Node*>& roots);
  const std::vector<Drawable>& Members() const { return members_; }

 private:
  bool StillPlaced(const Drawable& d, const std::vector<Node*>& roots) const;
  static void Place(Drawable& d, const std::vector<Node*>& roots);

  std::vector<Drawable> members_;
  bool reorder_ = true;
  bool restatic_ = false;
};

}  // namespace engine
