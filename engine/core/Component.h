#pragma once
// Behaviour attached to a scene node. The world calls the lifecycle in this order:
// Awake -> OnEnable -> Start (before the first update) -> FixedUpdate / Update / LateUpdate
// -> OnDisable -> OnDestroy. The world calls a per-frame callback only on classes that override
// it (see FrameCallbacksOf), from lists kept as components are enabled, disabled and moved.
#include <cstdint>

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class World;
struct ContactInfo;

class Component : public Object {
  RR_OBJECT(Component, Object)

 public:
  Component() = default;

  Node* GetNode() const { return node_; }
  World* GetWorld() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, alive and its node active in the world's hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines are owned by this component: they end unrun when it is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts, delivered after the physics step that found them.
  virtual void OnTriggerEnter(const ContactInfo&) {}
  virtual void OnTriggerExit(const ContactInfo&) {}
  virtual void OnCollisionEnter(const ContactInfo&) {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool) {}

 private:
  friend class World;
  friend class Node;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  uint64_t joinOrder_ = 0;     // place in the order components joined the world
  unsigned frameCallbacks_ = 0;  // which of FixedUpdate/Update/LateUpdate its class has
  unsigned listed_ = 0;          // the world's frame lists it is in now
};

}  // namespace engine
