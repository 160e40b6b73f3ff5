/*
 * Turns JSON content into objects and keeps what it built. LoadAsset hands out the one shared
 * instance per path, while LoadScene keeps a pristine tree per index and returns copies. Both read
 * the text, parse it, build through a LoadContext and run its deferred work before anything is
 * stored, so a load that throws leaves no half-built entry behind.
 */
#include "engine/core/Resources.h"

#include <algorithm>

#include "engine/core/Clone.h"
#include "engine/core/LoadContext.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources(fs::path root) : root_(std::move(root)), source_(AssetSource::At(root_)) {}
Resources::~Resources() = default;

bool Resources::Exists(const std::string& relative) const { return source_->Exists(relative); }

Object* Resources::LoadAsset(const std::string& path) {
  if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
  const std::string relative = path + ".json";
  std::optional<std::string> text = source_->Read(relative);
  // A missing file is not remembered here, so a later call looks for it again.
  if (!text) return nullptr;
  // A path stays in loading_ while its file is being built and reaches assets_ only at the end, so
  // meeting it here means the file led back to itself.
  if (loading_.count(path)) throw ContentError(relative, "", "refers to itself through its references");
  if (loading_.size() >= static_cast<size_t>(kMaxTemplateNesting))
    throw ContentError(relative, "", "templates nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
  loading_.insert(path);
  // Removes the path on a throw as well; left behind, it would make the next attempt report a
  // false self-reference.
  struct Done {
    std::set<std::string>& s;
    const std::string& p;
    ~Done() { s.erase(p); }
  } done{loading_, path};

  Json j = ParseJsonText(*text, relative);
  LoadContext ctx(this, relative);
  std::unique_ptr<Object> asset;
  if (j.is_object() && j.contains("type")) {
    if (!j["type"].is_string()) ctx.Fail("/type", "expected a type name");
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // Abstract types can be registered but have an empty create, so they are refused like unknown
    // names.
    if (!type || !type->create) ctx.Fail("/type", "unknown record type '" + typeName + "'");
    asset = type->create();
    asset->SetName(fs::path(path).filename().string());
    ReadFields(*asset, j, "", ctx, {"type"});
  } else {
    auto node = ReadNode(j, "", ctx);
    ctx.AddRoot(node.get());
    asset = std::move(node);
  }
  ctx.RunDeferred();
  Object* raw = asset.get();
  assets_[path] = std::move(asset);
  return raw;
}

std::optional<std::string> Resources::ScenePath(int index) const {
  for (const std::string& name : source_->List("Scenes")) {
    if (!name.ends_with(".json")) continue;
    size_t dash = name.find('-');
    // A leading dash would leave an empty number, which all_of accepts and stoi throws on.
    if (dash == 0 || dash == std::string::npos) continue;
    std::string number = name.substr(0, dash);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Compared as a number, so leading zeros don't matter: "03-Rink.json" gives "03", which
    // matches index 3.
    if (std::stoi(number) == index) return "Scenes/" + name;
  }
  return std::nullopt;
}

std::vector<std::unique_ptr<Node>> Resources::LoadScene(int index) {
  auto cached = scenes_.find(index);
  if (cached == scenes_.end()) {
    auto relative = ScenePath(index);
    if (!relative) throw ContentError("Scenes", "", "no scene file for list position " + std::to_string(index));
    auto text = source_->Read(*relative);
    if (!text) throw ContentError(*relative, "", "cannot be read");
    const Json j = ParseJsonText(*text, *relative);
    LoadContext ctx(this, *relative);
    if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array())
      ctx.Fail("", "a scene file holds {\"roots\": [...]}");
    std::vector<std::unique_ptr<Node>> roots;
    const Json& list = j["roots"];
    for (size_t i = 0; i < list.size(); ++i) {
      roots.push_back(ReadNode(list[i], "/roots/" + std::to_string(i), ctx));
      ctx.AddRoot(roots.back().get());
    }
    ctx.RunDeferred();
    cached = scenes_.emplace(index, std::move(roots)).first;
  }
  // Even the first load returns a copy, so changes made to a running scene never reach the kept
  // tree.
  return CloneTrees(cached->second);
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension) const {
  std::vector<std::string> names;
  for (const std::string& file : source_->List(folder)) {
    const fs::path name(file);
    // The extension includes its dot: "Puck.json" with ".json" gives "Puck". An empty extension
    // accepts all files.
    if (extension.empty() || name.extension() == extension) names.push_back(name.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Resources::ReadText(const std::string& relativePath) const {
  return source_->Read(relativePath);
}

const std::string* Resources::KeptText(const std::string& relativePath) {
  auto it = texts_.find(relativePath);
  // A missing file is kept as an empty optional, so its absence is remembered too. Map entries
  // don't move on insertion, so pointers returned earlier stay valid.
  if (it == texts_.end()) it = texts_.emplace(relativePath, ReadText(relativePath)).first;
  return it->second ? &*it->second : nullptr;
}

}  // namespace engine
