#pragma once
// Small component types that exercise the engine in tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace testing_components {

// Records its lifecycle calls into a shared journal.
class Probe : public engine::Component {
  RR_OBJECT(Probe, engine::Component)

 public:
  static void Reflect(engine::Fields<Probe>& f);
  static std::vector<std::string>& Journal();

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override { ++updates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  std::string Label = "probe";
  int Count = 0;
  float Speed = 0;
  engine::Ref<engine::Node> Target;
  engine::Ref<Probe> Partner;
  std::vector<engine::Ref<engine::Node>> Items;
  int fixedUpdates = 0, updates = 0;
  void Bump() { ++Count; }
  void Add(int n) { Count += n; }

 private:
  void Note(const char* what) { Journal().push_back(Label + "." + what); }
};

// Throws from Update: the loop must go on.
class Thrower : public engine::Component {
  RR_OBJECT(Thrower, engine::Component)

 public:
  void Update() override { throw std::runtime_error("boom"); }
};

void RegisterTestTypes();

}  // namespace testing_components
