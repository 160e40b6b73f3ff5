#pragma once
// Content under an asset root (a folder or a pack, see AssetSource), by folder and name:
// "Prefabs/Puck" is Prefabs/Puck.json. Loaded assets are kept for the whole run and shared.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AssetSource.h"
#include "engine/core/Node.h"

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path root);
  ~Resources();

  // Where the content is: a folder or a pack file.
  const std::filesystem::path& Root() const { return root_; }
  const AssetSource& Source() const { return *source_; }
  std::filesystem::path PathOf(const std::string& relative) const { return root_ / relative; }
  bool Exists(const std::string& relative) const;

  // A template (an inactive tree owned here) or a record, by path without extension; nullptr
  // when there is no such file. A broken file throws ContentError.
  Object* LoadAsset(const std::string& path);
  template <class T>
  T* Load(const std::string& path) { return dynamic_cast<T*>(LoadAsset(path)); }
  Node* LoadPrefab(const std::string& path) { return Load<Node>(path); }

  // The roots of the scene at this list position (files named "NN-Name.json" under Scenes/).
  // The file is read and built once; every load (a stage restart) is a copy of what was built.
  std::vector<std::unique_ptr<Node>> LoadScene(int index);
  std::optional<std::string> ScenePath(int index) const;

  // Names (without extension) of the files in a folder with that extension, sorted.
  std::vector<std::string> List(const std::string& folder, const std::string& extension) const;
  std::optional<std::string> ReadText(const std::string& relativePath) const;
  // The same, read once and kept for the run (null when there is no such file): for what the
  // game reads again at every stage load.
  const std::string* KeptText(const std::string& relativePath);

  // Every template and record loaded so far, by path.
  const std::map<std::string, std::unique_ptr<Object>>& Loaded() const { return assets_; }

 private:
  std::filesystem::path root_;
  std::shared_ptr<const AssetSource> source_;
  std::map<std::string, std::unique_ptr<Object>> assets_;
  std::set<std::string> loading_;
  // A scene as first built from its file, never live: each load is a copy of it.
  std::map<int, std::vector<std::unique_ptr<Node>>> scenes_;
  std::map<std::string, std::optional<std::string>> texts_;
};

}  // namespace engine
