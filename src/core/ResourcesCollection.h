#pragma once
// A named collection of assets of one kind, loaded once per folder and shared by every
// collection of that kind; looked up by asset name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace rr {

// A text file of the packaged resources.
struct TextAsset {
  std::string name;
  std::string text;
};

// How a kind of asset is read from a folder. Specialised per kind.
template <class T>
struct FolderLoader;

template <>
struct FolderLoader<TextAsset> {
  static std::vector<std::shared_ptr<TextAsset>> Load(engine::Resources& resources, const std::string& folder) {
    std::vector<std::shared_ptr<TextAsset>> out;
    for (auto& name : resources.List(folder, ""))
      for (const char* ext : {"", ".txt"}) {
        auto text = resources.ReadText(folder + "/" + name + ext);
        if (text) {
          out.push_back(std::make_shared<TextAsset>(TextAsset{name, *text}));
          break;
        }
      }
    return out;
  }
  static const std::string& NameOf(const TextAsset& a) { return a.name; }
};

template <class T>
class ResourcesCollection {
 public:
  explicit ResourcesCollection(const std::string& spritesheet) {
    auto& all = AllObjects();
    auto it = all.find(spritesheet);
    if (it == all.end()) {
      std::vector<std::shared_ptr<T>> loaded;
      engine::World* world = engine::World::Current();
      if (world && world->GetResources()) loaded = FolderLoader<T>::Load(*world->GetResources(), spritesheet);
      it = all.emplace(spritesheet, std::move(loaded)).first;
    }
    objects = it->second;
    for (auto& o : objects) names.push_back(o ? FolderLoader<T>::NameOf(*o) : std::string());
  }

  // The first asset with exactly that name, or none.
  std::shared_ptr<T> GetObject(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return objects[i];
    return nullptr;
  }

  std::vector<std::string> names;

  // Folders already loaded, per kind, for the whole run.
  static std::map<std::string, std::vector<std::shared_ptr<T>>>& AllObjects() {
    static thread_local std::map<std::string, std::vector<std::shared_ptr<T>>> allObjects;
    return allObjects;
  }

 private:
  std::vector<std::shared_ptr<T>> objects;
};

}  // namespace rr
