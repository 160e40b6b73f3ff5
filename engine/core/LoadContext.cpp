/*
 * Turns content JSON into trees of nodes and resolves the references between them. ParseJsonText
 * makes the Json, then ReadNode calls itself for templates and children, starting each node from a
 * template, a prefab copy or nothing and laying the node's own keys on top. A LoadContext goes
 * through all of these calls, holding the file name, the templates, the current depth and the node
 * where relative paths start. Deferred work has to wait for RunDeferred until the tree stands and
 * its roots are added, because Resolve searches those roots. Bad content ends the read with a
 * ContentError naming the file and the place.
 */
#include "engine/core/LoadContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Clone.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"

namespace engine {

void LoadContext::RunDeferred() {
  // Deferred work may defer more (references inside nested reads).
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // Moved out before the call because fn may push to deferred_, and a reallocation would then
    // pull the running function from under itself. The loop goes by index and rereads the size for
    // the same reason.
    auto fn = std::move(deferred_[i]);
    fn();
  }
  deferred_.clear();
}

void LoadContext::AddTemplate(const std::string& name, const Json* body, std::string pointer) {
  // Only the address of the body is kept, so the parsed Json must stay alive and unmoved while
  // nodes are read from it. A name added twice keeps the later body.
  templates_[name] = Template{body, std::move(pointer)};
}

// The result points into a std::map, so it stays valid while more templates are added. ReadNode
// relies on this as it holds one through a nested read.
LoadContext::Template* LoadContext::FindTemplate(const std::string& name) {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

namespace {

// The slash matters: "../Back" is relative, while a name that merely begins with a dot, such as
// ".Back", is looked up from the file's top.
bool IsRelative(const std::string& path) { return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../"); }

// Walks "./A/B", "../A", ".." from `base`; nullptr when a step finds nothing.
Node* FindRelative(Node* base, const std::string& path) {
  Node* at = base;
  size_t start = 0;
  // For "../Back" the first step is ".." and start moves to 3, then "Back" has no slash after it
  // and ends the walk. The <= lets a trailing slash yield one last empty step, which is ignored.
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (step == "..") at = at->Parent();
    else if (step != "." && !step.empty()) at = at->FindChild(step);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

}  // namespace

// Works in three stages: find an object by asset or node path, narrow it to a component if one is
// named or wanted, then check its type. Failures throw, so the result is never null.
Object* LoadContext::Resolve(const Json& ref, const std::string& pointer, const TypeInfo& wanted, Node* base) {
  std::string nodePath, assetPath, componentName;
  if (ref.is_string()) {
    nodePath = ref.get<std::string>();
  } else {
    for (auto it = ref.begin(); it != ref.end(); ++it) {
      if (!it.value().is_string()) Fail(pointer + "/" + it.key(), "expected a text");
      if (it.key() == "node") nodePath = it.value().get<std::string>();
      else if (it.key() == "asset") assetPath = it.value().get<std::string>();
      else if (it.key() == "component") componentName = it.value().get<std::string>();
      else Fail(pointer + "/" + it.key(), "unknown reference key '" + it.key() + "'");
    }
  }

  Object* found = nullptr;
  // With an asset given, the node path is searched inside that asset, and neither `base` nor this
  // file's roots play a part.
  if (!assetPath.empty()) {
    if (!resources_) Fail(pointer, "no resources to load '" + assetPath + "' from");
    found = resources_->LoadAsset(assetPath);
    if (!found)
      Fail(pointer, "refers to missing asset '" + assetPath + "' (" + resources_->PathOf(assetPath + ".json").string() + ")");
    if (!nodePath.empty()) {
      auto* node = dynamic_cast<Node*>(found);
      Node* inner = node ? node->Find(nodePath) : nullptr;
      if (!inner) Fail(pointer, "asset '" + assetPath + "' has no node '" + nodePath + "'");
      found = inner;
    }
  } else if (IsRelative(nodePath)) {
    if (!base) Fail(pointer, "a relative path '" + nodePath + "' needs a node to start from");
    found = FindRelative(base, nodePath);
    if (!found) Fail(pointer, "no node at '" + nodePath + "' from '" + base->Path() + "'");
  } else {
    // "Root/Child" splits into the root name "Root" and the rest "Child". Without a slash the
    // whole text is the root name and the root itself is the answer.
    size_t slash = nodePath.find('/');
    std::string rootName = nodePath.substr(0, slash);
    for (Node* r : roots_)
      if (r->Name() == rootName) {
        found = slash == std::string::npos ? r : r->Find(nodePath.substr(slash + 1));
        break;
      }
    // Also reached when the root's name matched but the rest was not found below it. With a single
    // root "A", the path "A/B" is first tried as B under the root, then as A/B under it.
    if (!found && roots_.size() == 1) found = roots_[0]->Find(nodePath);
    if (!found) Fail(pointer, "no node at path '" + nodePath + "'");
  }

  if (!componentName.empty()) {
    const TypeInfo* type = TypeRegistry::Find(componentName);
    if (!type) Fail(pointer, "unknown component type '" + componentName + "'");
    auto* node = dynamic_cast<Node*>(found);
    Component* c = node ? node->GetComponentOfType(*type) : nullptr;
    if (!c) Fail(pointer, "node '" + (node ? node->Path() : found->Name()) + "' has no " + componentName);
    found = c;
  } else if (wanted.IsA(Component::StaticType())) {
    // A field that wants a component may name just the node. Something that is not a node passes
    // through unchanged and is judged by the type check below.
    if (auto* node = dynamic_cast<Node*>(found)) {
      Component* c = node->GetComponentOfType(wanted);
      if (!c) Fail(pointer, "node '" + node->Path() + "' has no " + wanted.name);
      found = c;
    }
  }
  // Checked even after an explicit component name, since that name may be a real type yet not the
  // one the field holds.
  if (!found->Type().IsA(wanted))
    Fail(pointer, "refers to a " + found->Type().name + " where a " + wanted.name + " is expected");
  return found;
}

namespace detail {
std::string FormatNumber(double value) {
  // Whole numbers as written; others to a float's precision (what the field holds).
  char text[48];
  // 3.0 gives "3", and 0.1f widened to double gives "0.1" instead of its long tail of digits. The
  // 1e15 bound keeps the whole-number form to 15 digits and a sign, well within the buffer;
  // infinities and NaN take the other branch.
  if (value == std::floor(value) && std::fabs(value) < 1e15) std::snprintf(text, sizeof text, "%.0f", value);
  else std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}
}  // namespace detail

void RefuseIfNotAFile(const std::filesystem::path& path, const std::string& displayName) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing path, or one whose status can't be read, returns quietly, so the caller still has to
  // handle a file that won't open.
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return;
  throw ContentError(displayName, "",
                     std::filesystem::is_directory(status) ? "is a folder, not a file" : "is not a regular file");
}

Json ParseJsonText(const std::string& text, const std::string& displayName) {
  auto place = [&](size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
      if (text[i] == '\n') { ++line; column = 1; }
      else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  };
  // Deeper content would only be a way to exhaust the stack of whatever walks it later.
  Json::parser_callback_t limitDepth = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxContentDepth)
      throw ContentError(displayName, "", "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    // False would make the parser drop the value silently.
    return true;
  };
  try {
    return Json::parse(text, limitDepth, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's own prefix, whose position would repeat the place given here.
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    throw ContentError(displayName, place(e.byte), what);
  } catch (const Json::exception& e) {
    // A number too large for any type ("number overflow parsing '1e400'"): placed at its text.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    std::string where;
    // This kind of exception carries no byte position, so the quoted number is searched for in the
    // text and its first occurrence is reported. Without a quoted part the place stays empty.
    if (auto open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open) {
      if (auto at = text.find(what.substr(open + 1, close - open - 1)); at != std::string::npos) where = place(at + 1);
    }
    throw ContentError(displayName, where, what);
  }
}

// Fields that are not named keep their present values, which lets overrides change only a part of
// a component. A failure midway leaves the earlier fields already set.
void ReadFields(Object& target, const Json& fields, const std::string& pointer, LoadContext& ctx,
                std::initializer_list<const char*> reserved) {
  if (!fields.is_object()) ctx.Fail(pointer, "expected an object");
  const TypeInfo& type = target.Type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    bool skip = false;
    for (const char* r : reserved) skip = skip || it.key() == r;
    if (skip) continue;
    const FieldInfo* f = type.FindField(it.key());
    if (!f) ctx.Fail(pointer + "/" + it.key(), "unknown field '" + it.key() + "' of " + type.name);
    f->read(target, it.value(), ctx, pointer + "/" + it.key());
    // Runs after the read because it looks at the value now stored in the target, not at the JSON.
    detail::CheckRange(*f, static_cast<const Object&>(target), ctx, pointer + "/" + it.key());
  }
}

namespace {

// Far past any screen: a world this large breaks the physics' and the renderer's arithmetic.
constexpr Limits kPositionLimits{-1e5, 1e5};
constexpr Limits kRotationLimits{-1e6, 1e6};
constexpr Limits kScaleLimits{-1e4, 1e4};

// [x, y(, z)] or one number (for every axis the node's kind of value uses it for).
Vec3 ReadVector(const Json& j, const std::string& name, Limits limits, const std::string& p, LoadContext& ctx) {
  Vec3 v;
  // One number goes to all three axes; ReadTransform then corrects the axes it should not reach.
  if (j.is_number()) {
    const float x = detail::Float(j, ctx, p);
    v = {x, x, x};
  } else {
    FieldCodec<Vec3>::Read(v, j, ctx, p);
  }
  detail::CheckLimits(v, limits, ctx, p, name);
  return v;
}

// Touches only what the keys name, so a node from a prefab or template keeps the rest of its
// transform.
void ReadTransform(Node& node, const Json& j, const std::string& p, LoadContext& ctx) {
  if (auto it = j.find("position"); it != j.end()) {
    if (it->is_number()) detail::Expect(ctx, p + "/position", "[x, y] or [x, y, z]");
    node.SetLocalPosition(ReadVector(*it, "position", kPositionLimits, p + "/position", ctx));
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    Vec3 v = ReadVector(*it, "rotation", kRotationLimits, p + "/rotation", ctx);
    // A single number is a turn about z: 90 arrives as {90, 90, 90} and becomes {0, 0, 90}.
    node.SetLocalEuler(it->is_number() ? Vec3{0, 0, v.z} : v);
  }
  if (auto it = j.find("scale"); it != j.end()) {
    Vec3 v = ReadVector(*it, "scale", kScaleLimits, p + "/scale", ctx);
    // Flat scales leave depth alone: both 2 and [2, 2] end as {2, 2, 1}. Three numbers keep their
    // own z.
    if (it->is_number() || it->size() == 2) v.z = 1;
    node.SetLocalScale(v);
  }
  if (auto it = j.find("active"); it != j.end()) {
    bool active = true;
    FieldCodec<bool>::Read(active, *it, ctx, p + "/active");
    node.SetActive(active);
  }
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) ctx.Fail(p + "/name", "expected a text");
    node.SetName(it->get<std::string>());
  }
}

void ReadComponent(Node& node, const Json& j, const std::string& p, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    ctx.Fail(p, "a component needs a \"type\"");
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type || !type->IsA(Component::StaticType()))
    ctx.Fail(p + "/type", "unknown component type '" + typeName + "'");
  if (!type->create) ctx.Fail(p + "/type", "component type '" + typeName + "' cannot be created");
  auto obj = type->create();
  // The IsA check above is what makes this downcast valid. Ownership is released and wrapped again
  // at once because a unique_ptr to the base does not convert to one of the derived type.
  auto* raw = static_cast<Component*>(obj.release());
  Component* c = node.AddComponentObject(std::unique_ptr<Component>(raw));
  // Relative paths in the fields start from this node. The scope puts the previous base back on
  // leaving, even by an exception.
  LoadContext::BaseScope scope(ctx, &node);
  if (auto it = j.find("enabled"); it != j.end()) {
    bool enabled = true;
    FieldCodec<bool>::Read(enabled, *it, ctx, p + "/enabled");
    c->SetEnabled(enabled);
  }
  // Both reserved keys were handled above and would otherwise be refused as unknown fields.
  ReadFields(*c, j, p, ctx, {"type", "enabled"});
}

void ApplyOverride(Node& instance, const Json& o, const std::string& p, LoadContext& ctx) {
  if (!o.is_object()) ctx.Fail(p, "expected an object");
  std::string path = o.value("path", "");
  // No path means the instance's own top node.
  Node* target = path.empty() ? &instance : instance.Find(path);
  if (!target) ctx.Fail(p + "/path", "the prefab has no node '" + path + "'");
  target->SetPlacedBy(ctx.File());
  for (auto it = o.begin(); it != o.end(); ++it) {
    const std::string& k = it.key();
    if (k != "path" && k != "component" && k != "fields" && k != "active" && k != "position" && k != "rotation" &&
        k != "scale" && k != "name")
      ctx.Fail(p + "/" + k, "unknown override key '" + k + "'");
  }
  ReadTransform(*target, o, p, ctx);
  // Relative paths in an override count from the node it changes, not from the instance's top.
  LoadContext::BaseScope scope(ctx, target);
  if (auto it = o.find("component"); it != o.end()) {
    std::string typeName = it->is_string() ? it->get<std::string>() : "";
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail(p + "/component", "unknown component type '" + typeName + "'");
    Component* c = target->GetComponentOfType(*type);
    if (!c) ctx.Fail(p + "/component", "node '" + target->Name() + "' has no " + typeName);
    if (auto f = o.find("fields"); f != o.end()) ReadFields(*c, *f, p + "/fields", ctx);
  }
}

}  // namespace

namespace {
// Counts levels, not links: a lone node is 1, a node with a child and a grandchild is 3.
int Height(const Node& node) {
  int height = 0;
  for (const Node* child : node.Children()) height = std::max(height, Height(*child));
  return height + 1;
}
}  // namespace

std::unique_ptr<Node> ReadNode(const Json& j, const std::string& p, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(p, "expected a node object");
  auto tooDeep = [&](const std::string& where) {
    ctx.Fail(where, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  };
  // Checked before the level is raised, so nodeDepth stays within the limit and the file's top
  // node is read at depth 1. Level lowers it again on return or throw, which keeps siblings at the
  // same depth.
  if (ctx.nodeDepth >= kMaxNodeDepth) tooDeep(p);
  struct Level {
    int& depth;
    explicit Level(int& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(ctx.nodeDepth);
  static const char* kKeys[] = {"name",   "active",   "position", "rotation",  "scale",
                                "components", "children", "prefab", "overrides", "template", "templates"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) ctx.Fail(p + "/" + it.key(), "unknown node key '" + it.key() + "'");
  }
  // Registered before "template" is looked at, so the top node may itself be built from one it
  // declares.
  if (auto it = j.find("templates"); it != j.end()) {
    if (ctx.nodeDepth != 1) ctx.Fail(p + "/templates", "templates belong to the file's top node");
    if (!it->is_object()) ctx.Fail(p + "/templates", "expected an object of named node descriptions");
    for (auto t = it->begin(); t != it->end(); ++t) ctx.AddTemplate(t.key(), &t.value(), p + "/templates/" + t.key());
  }
  std::unique_ptr<Node> node;
  if (auto it = j.find("template"); it != j.end()) {
    if (j.contains("prefab")) ctx.Fail(p + "/template", "a node is built from a template or a prefab, not both");
    if (!it->is_string()) ctx.Fail(p + "/template", "expected a template name");
    LoadContext::Template* t = ctx.FindTemplate(it->get<std::string>());
    if (!t) ctx.Fail(p + "/template", "the file declares no template '" + it->get<std::string>() + "'");
    // Catches indirect loops too: if A is built from B and B from A, A is still marked when its
    // name comes round again. Placing one template many times side by side is fine, as the mark
    // goes when each instance is done.
    if (t->reading) ctx.Fail(p + "/template", "template '" + it->get<std::string>() + "' is built from itself");
    // The instance stands where the template's own node would: one level, not two.
    struct Reading {
      LoadContext::Template& t;
      int& depth;
      Reading(LoadContext::Template& t, int& depth) : t(t), depth(depth) { t.reading = true; --depth; }
      ~Reading() { t.reading = false; ++depth; }
    } reading(*t, ctx.nodeDepth);
    // Errors inside the body point to where the template is written. An instance at depth 5 drops
    // to 4 here and the inner call raises it to 5 again. Mark and depth are restored at the end of
    // this branch, before the instance's own children are read.
    node = ReadNode(*t->body, t->pointer, ctx);
  } else if (auto it = j.find("prefab"); it != j.end()) {
    if (!it->is_string()) ctx.Fail(p + "/prefab", "expected a prefab path");
    std::string path = it->get<std::string>();
    Resources* res = ctx.GetResources();
    Node* prefab = res ? res->LoadPrefab(path) : nullptr;
    if (!prefab)
      ctx.Fail(p + "/prefab", "refers to missing prefab '" + path + "'" +
                                  (res ? " (" + res->PathOf(path + ".json").string() + ")" : ""));
    // The prefab's top takes this node's level, hence the minus one: at depth 10 a prefab of
    // height 3 reaches 10 - 1 + 3 = 12.
    if (ctx.nodeDepth - 1 + Height(*prefab) > kMaxNodeDepth) tooDeep(p + "/prefab");
    // The loaded prefab is not owned here, so the instance is a copy that the keys below can
    // change.
    node = CloneTree(*prefab);
    node->SetPlacedBy(ctx.File());
  } else {
    node = std::make_unique<Node>("Node");
    node->SetContentFile(ctx.File());
    if (j.contains("overrides")) ctx.Fail(p + "/overrides", "overrides need a \"prefab\" or a \"template\"");
  }
  // Comes after the template or prefab is built, so the keys written on the instance win over
  // those inside it.
  ReadTransform(*node, j, p, ctx);
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) ctx.Fail(p + "/components", "expected an array");
    // These are added to the components a template or prefab already brought; changing one of
    // those takes an override.
    for (size_t i = 0; i < it->size(); ++i)
      ReadComponent(*node, (*it)[i], p + "/components/" + std::to_string(i), ctx);
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) ctx.Fail(p + "/children", "expected an array");
    for (size_t i = 0; i < it->size(); ++i)
      node->AddChild(ReadNode((*it)[i], p + "/children/" + std::to_string(i), ctx));
  }
  // Last, so paths can also reach the children and components added just above. Entries apply in
  // array order, and a later one wins over an earlier one for the same value.
  if (auto it = j.find("overrides"); it != j.end()) {
    if (!it->is_array()) ctx.Fail(p + "/overrides", "expected an array");
    Node* instance = node.get();
    // After the whole file is built, so overrides may refer to any of its nodes.
    for (size_t i = 0; i < it->size(); ++i) ApplyOverride(*instance, (*it)[i], p + "/overrides/" + std::to_string(i), ctx);
  }
  return node;
}

// Takes #RRGGBB or #RRGGBBAA in either letter case; without the last pair alpha is 255. `out` is
// written only on success. "#ff8000" has (7 - 1) / 2 = 3 pairs, giving 255, 128, 0 and alpha 255,
// so about {1, 0.5, 0, 1}.
bool ParseHtmlColor(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = text[1 + i * 2 + k];
      // Makes room for the next digit: "80" goes from 8 to 8 * 16 + 0 = 128.
      x <<= 4;
      if (ch >= '0' && ch <= '9') x |= ch - '0';
      else if (ch >= 'a' && ch <= 'f') x |= ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') x |= ch - 'A' + 10;
      else return false;
    }
    v[i] = x;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

}  // namespace engine
