/*
 * Finds and colours text elements through the engine's field tables. On and InChildren let GetText
 * decide what counts as a text element, while SetColor writes in the other direction, through the
 * field's reader. A null argument is accepted in the public functions: they then find nothing or
 * do nothing.
 */
#include "localization/TextElement.h"

#include <string_view>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace rr::text_element {
namespace {

bool IsNamedType(const engine::TypeInfo& type, std::string_view name) { return type.IsNamed(name); }

}  // namespace

std::optional<std::string> GetText(const engine::Component* text) {
  if (!text) return std::nullopt;
  const engine::FieldInfo* field = text->Type().FindField("Text");
  if (!field) return std::nullopt;
  // The names are seen from the JSON side: write turns the field into JSON, and read, used in
  // SetColor, fills the field from it.
  engine::Json value = field->write(*text);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

engine::Component* On(const engine::Node* node) {
  if (!node) return nullptr;
  std::vector<engine::Component*> components = node->Components();
  // A dialog button may carry a string "Text" of its own beside the label it sits on.
  for (engine::Component* c : components)
    if (IsNamedType(c->Type(), "Text") && GetText(c)) return c;
  for (engine::Component* c : components)
    if (GetText(c)) return c;
  return nullptr;
}

engine::Component* InChildren(const engine::Node* node) {
  // An inactive node hides everything below it. The test applies only to nodes in a world; a tree
  // outside one is searched whole.
  if (!node || (node->GetWorld() && !node->ActiveInHierarchy())) return nullptr;
  if (engine::Component* text = On(node)) return text;
  for (engine::Node* child : node->Children())
    if (engine::Component* text = InChildren(child)) return text;
  return nullptr;
}

void SetColor(engine::Component* text, engine::Color color) {
  if (!text) return;
  const engine::FieldInfo* field = text->Type().FindField("Color");
  if (!field) return;
  engine::LoadContext context(nullptr, text->Type().name);
  try {
    field->read(*text, engine::FieldCodec<engine::Color>::Write(color), context, "/Color");
  } catch (const engine::ContentError& e) {
    // The error ends here as a log line, so the caller gets no sign that the colour was refused.
    engine::LogError("cannot colour " + text->Type().name + ": " + e.what());
  }
}

}  // namespace rr::text_element
