#pragma once
// The per-scene registry of named objects: game logic finds dialogs, buttons and containers
// by a fixed name instead of holding references. Every named object is optional.
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Node.h"

namespace rr {

class GameSupport : public Singleton<GameSupport> {
  RR_OBJECT(GameSupport, Singleton<GameSupport>)

 public:
  static constexpr const char* OBJECT_JOYSTICKS = "Joysticks";
  static constexpr const char* OBJECT_TRAILS = "Trails";
  static constexpr const char* OBJECT_OBJECTS = "Objects";
  static constexpr const char* OBJECT_TRYIES = "Tryes";
  static constexpr const char* OBJECT_WIN_DIALOG = "Win Dialog";
  static constexpr const char* OBJECT_LOSE_DIALOG = "Lose Dialog";
  static constexpr const char* OBJECT_SERIES_INTERMEDIATE_DIALOG = "Series Intermediate Dialog";
  static constexpr const char* OBJECT_SERIES_FINAL_DIALOG = "Series Final Dialog";
  static constexpr const char* OBJECT_PAUSE_DIALOG = "Pause Dialog";
  static constexpr const char* OBJECT_PAUSE_BUTTONS_STAGES = "Pause Buttons Stages";
  static constexpr const char* OBJECT_PAUSE_BUTTONS_LG = "Pause Buttons Legendary Game";
  static constexpr const char* OBJECT_PAUSE_BUTTONS_TOURNAMENT = "Pause Buttons Tournament";
  static constexpr const char* OBJECT_PAUSE_BUTTONS_DEMO = "Pause Buttons Demo";
  static constexpr const char* OBJECT_CORNERS = "Corners";
  static constexpr const char* OBJECT_CANVAS = "Canvas";
  static constexpr const char* OBJECT_PLAY = "Play";
  static constexpr const char* OBJECT_CUP = "Cup";
  static constexpr const char* OBJECT_MEDAL_FOR_2_PLACE = "Medal For 2nd Place";
  static constexpr const char* OBJECT_MEDAL_FOR_3_PLACE = "Medal For 3th Place";
  static constexpr const char* OBJECT_LOL = "LOL";
  static constexpr const char* OBJECT_NEWGAME_PLUS = "NG+";
  static constexpr const char* OBJECT_NEWGAME_PLUS_PLUS = "NG++";
  static constexpr const char* OBJECT_TOURNAMENT = "Tournament";
  static constexpr const char* OBJECT_STATE = "State";
  static constexpr const char* OBJECT_CHALLENGE = "Challenge";
  static constexpr const char* OBJECT_COMMAND1 = "Command 1";
  static constexpr const char* OBJECT_COMMAND2 = "Command 2";
  static constexpr const char* OBJECT_COMMAND1_SCORE = "Command 1 Score";
  static constexpr const char* OBJECT_COMMAND2_SCORE = "Command 2 Score";
  static constexpr const char* OBJECT_COMMAND1_TEXT = "Command 1 Text";
  static constexpr const char* OBJECT_COMMAND2_TEXT = "Command 2 Text";
  static constexpr const char* OBJECT_SCORE = "Score";
  static constexpr const char* OBJECT_DEMO = "Demo";
  static constexpr const char* OBJECT_DEMO_MODE = "Demo Mode";
  static constexpr const char* OBJECT_HELP_TEXT = "Help Text";

  static void Reflect(engine::Fields<GameSupport>& f);

  // The component of type T on the registered object `name` (the node itself for T = Node).
  // The first registered object of that name wins; a miss for a registered name is remembered
  // for the rest of the scene.
  template <class T>
  T* GetObject(const std::string& name) {
    const engine::TypeInfo* type = &T::StaticType();
    auto key = std::make_pair(type, name);
    if (auto it = arComponents.find(key); it != arComponents.end())
      return static_cast<T*>(it->second.Get());
    for (auto& entry : Objects) {
      engine::Node* node = entry.Get();
      if (!node || node->Name() != name) continue;
      T* found = nullptr;
      if constexpr (std::is_same_v<T, engine::Node>) found = node;
      else found = node->GetComponent<T>();
      arComponents[key] = engine::Ref<engine::Object>(static_cast<engine::Object*>(found));
      return found;
    }
    return nullptr;
  }
  template <class T>
  T* GetObject() { return GetObject<T>(T::StaticType().name); }
  engine::Node* GetObject(const std::string& name) { return GetObject<engine::Node>(name); }

  // Shorthand for the static lookups the game makes everywhere: nothing when there is no registry.
  static engine::Node* Find(const std::string& name) {
    GameSupport* support = InstanceIfAny();
    return support ? support->GetObject(name) : nullptr;
  }
  template <class T>
  static T* Find(const std::string& name) {
    GameSupport* support = InstanceIfAny();
    return support ? support->template GetObject<T>(name) : nullptr;
  }

  std::vector<engine::Ref<engine::Node>> Objects;

 private:
  std::map<std::pair<const engine::TypeInfo*, std::string>, engine::Ref<engine::Object>> arComponents;
};

}  // namespace rr
