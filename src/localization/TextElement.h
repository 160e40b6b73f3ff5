#pragma once
// Reaching a node's text element without knowing its class: through the field table, any
// component with a string field "Text" counts (a component of type Text first).
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace rr::text_element {

// The node's own text element, or none.
engine::Component* On(const engine::Node* node);
// The first text element on the node or below it, depth first, skipping inactive nodes.
engine::Component* InChildren(const engine::Node* node);
// Its caption; none when the component has no string field "Text".
std::optional<std::string> GetText(const engine::Component* text);
// Sets its "Color" field, if it has one.
void SetColor(engine::Component* text, engine::Color color);

}  // namespace rr::text_element
