#pragma once
// State of reading one content file: where references point and how errors name places.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"

namespace engine {

class Resources;

// Content nested deeper than this is refused: JSON levels of a file, nodes of a tree (templates
// included), templates inside templates.
constexpr int kMaxContentDepth = 200;
constexpr int kMaxNodeDepth = 64;
constexpr int kMaxTemplateNesting = 16;

class LoadContext {
 public:
  LoadContext(Resources* resources, std::string file) : resources_(resources), file_(std::move(file)) {}

  const std::string& File() const { return file_; }
  Resources* GetResources() const { return resources_; }
  [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
    throw ContentError(file_, pointer.empty() ? "/" : pointer, message);
  }

  // References are resolved once the whole file is built.
  void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  void RunDeferred();
  void AddRoot(Node* root) { roots_.push_back(root); }

  int nodeDepth = 0;  // of the node being read

  // The pieces a file declares once under its top node's "templates" and places as
  // {"template": "Name", ...} with per-instance keys and overrides.
  void AddTemplate(const std::string& name, const nlohmann::json* body, std::string pointer);
  struct Template {
    const nlohmann::json* body;
    std::string pointer;  // where it is written, for errors inside it
    bool reading = false; // an instance of it is being built (a template naming itself is refused)
  };
  Template* FindTemplate(const std::string& name);

  // Resolves {"node": "Root/Child"}, {"asset": "Prefabs/X", "node": "Child"} and an optional
  // "component": "Type" to an object of the wanted type. A plain string is a node path. A node
  // path starting with "." or ".." counts from `base` ("." itself, ".." its parent, "../Back" a
  // sibling), so a screen's buttons name their screen the same wherever it is placed. Any other
  // path starts at the file's top: its first step names a top node or, in a file of one top node
  // (a stage, a template), one of that node's children ("Objects/Semafor"), so a copied stage
  // keeps its paths whatever it is renamed.
  Object* Resolve(const nlohmann::json& ref, const std::string& pointer, const TypeInfo& wanted,
                  Node* base = nullptr);

  // The node whose component (or override) is being read: where relative paths start.
  Node* Base() const { return base_; }
  class BaseScope {
   public:
    BaseScope(LoadContext& ctx, Node* base) : ctx_(ctx), saved_(ctx.base_) { ctx.base_ = base; }
    ~BaseScope() { ctx_.base_ = saved_; }
    BaseScope(const BaseScope&) = delete;
    BaseScope& operator=(const BaseScope&) = delete;

   private:
    LoadContext& ctx_;
    Node* saved_;
  };

 private:
  Resources* resources_;
  std::string file_;
  std::vector<Node*> roots_;
  std::vector<std::function<void()>> deferred_;
  std::map<std::string, Template> templates_;
  Node* base_ = nullptr;
};

// A path that is there but is a folder or a device is named as such.
void RefuseIfNotAFile(const std::filesystem::path& path, const std::string& displayName);
// Reading content JSON.
nlohmann::json ParseJsonText(const std::string& text, const std::string& displayName);
// Builds a detached tree from a node description.
std::unique_ptr<Node> ReadNode(const nlohmann::json& j, const std::string& pointer, LoadContext& ctx);
// Sets the fields named in `fields` on an object through its type's field table.
void ReadFields(Object& target, const nlohmann::json& fields, const std::string& pointer, LoadContext& ctx,
                std::initializer_list<const char*> reserved = {});

}  // namespace engine
