#pragma once
// Shortcuts from a component to its node. Every function accepts a null component (and a
// component without a node) and then does nothing or returns the empty value.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace rr {

class ComponentExtension {
 public:
  static void SetActive(const engine::Component* component, bool active);
  // The node's own active flag (not its place in the hierarchy).
  static bool IsActive(const engine::Component* component);
  // The child node named "Base", where visuals of a piece sit.
  static engine::Node* Base(const engine::Component* component);
  static engine::Vec3 Position(const engine::Component* component);
  static void Position(const engine::Component* component, engine::Vec3 worldPosition);

  // Sets the caption of a text element; other components are left alone.
  static void SetText(engine::Component* component, const std::string& value);
  // The sorting layer of the sprite renderer on the component's node.
  static void SetLayerName(const engine::Component* component, const std::string& layerName);
  static std::string GetLayerName(const engine::Component* component);
};

}  // namespace rr
