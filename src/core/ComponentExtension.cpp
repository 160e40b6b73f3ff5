/*
 * Shortcuts from a component to its node, its text and its sorting layer. The node calls go
 * through NodeOf, which turns a null component into a null node, so they do nothing or return
 * false, null or a default vector. Text and layer are found by field name and exchanged as JSON,
 * and a value the field rejects is logged by WriteStringField rather than thrown at the caller.
 */
#include "core/ComponentExtension.h"

#include <string_view>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace rr {
namespace {

engine::Node* NodeOf(const engine::Component* component) { return component ? component->GetNode() : nullptr; }

bool IsNamedType(const engine::TypeInfo& type, std::string_view name) { return type.IsNamed(name); }

// Text and sprite renderer are reached by type and field name, through the field tables, so this
// file does not depend on the UI and render classes and works with any type that offers the field.
bool WriteStringField(engine::Object& target, const engine::FieldInfo& field, const std::string& value) {
  engine::LoadContext context(nullptr, target.Type().name);
  try {
    // Stores the value through the field's own reader. Only a ContentError becomes a logged false;
    // another kind of exception passes through to the caller.
    field.read(target, engine::Json(value), context, "/" + field.name);
    return true;
  } catch (const engine::ContentError& e) {
    engine::LogError(std::string("cannot set ") + target.Type().name + "." + field.name + ": " + e.what());
    return false;
  }
}

// Takes the first SpriteRenderer among the components of the same node; child nodes are not
// searched. The component passed in may be any on that node.
engine::Component* SpriteRendererOf(const engine::Component* component) {
  engine::Node* node = NodeOf(component);
  if (!node) return nullptr;
  for (engine::Component* c : node->Components())
    if (IsNamedType(c->Type(), "SpriteRenderer")) return c;
  return nullptr;
}

}  // namespace

void ComponentExtension::SetActive(const engine::Component* component, bool active) {
  if (engine::Node* node = NodeOf(component)) node->SetActive(active);
}

bool ComponentExtension::IsActive(const engine::Component* component) {
  engine::Node* node = NodeOf(component);
  return node && node->ActiveSelf();
}

engine::Node* ComponentExtension::Base(const engine::Component* component) {
  engine::Node* node = NodeOf(component);
  return node ? node->FindChild("Base") : nullptr;
}

engine::Vec3 ComponentExtension::Position(const engine::Component* component) {
  engine::Node* node = NodeOf(component);
  return node ? node->Position() : engine::Vec3{};
}

void ComponentExtension::Position(const engine::Component* component, engine::Vec3 worldPosition) {
  if (engine::Node* node = NodeOf(component)) node->SetPosition(worldPosition);
}

void ComponentExtension::SetText(engine::Component* component, const std::string& value) {
  if (!component) return;
  const engine::FieldInfo* field = component->Type().FindField("Text");
  if (!field) return;
  // A type named Text is written straight away. Another type must currently hold a string in its
  // "Text" field, so a component that keeps something else under that name, such as a number, is
  // left alone.
  if (!IsNamedType(component->Type(), "Text") && !field->write(*component).is_string()) return;
  WriteStringField(*component, *field, value);
}

// Does nothing when the node has no renderer or the renderer has no SortingLayer field. A rejected
// name is only logged, so the caller gets no sign of it.
void ComponentExtension::SetLayerName(const engine::Component* component, const std::string& layerName) {
  engine::Component* renderer = SpriteRendererOf(component);
  if (!renderer) return;
  if (const engine::FieldInfo* field = renderer->Type().FindField("SortingLayer"))
    WriteStringField(*renderer, *field, layerName);
}

std::string ComponentExtension::GetLayerName(const engine::Component* component) {
  engine::Component* renderer = SpriteRendererOf(component);
  if (!renderer) return {};
  const engine::FieldInfo* field = renderer->Type().FindField("SortingLayer");
  if (!field) return {};
  engine::Json value = field->write(*renderer);
  // An empty result can mean no renderer, no such field, a value that is not a string, or an empty
  // name; callers cannot tell these apart.
  return value.is_string() ? value.get<std::string>() : std::string{};
}

}  // namespace rr
