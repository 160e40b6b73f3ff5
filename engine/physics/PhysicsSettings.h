#pragma once
// The layers and which of them pass through each other (assets/Settings/Physics.json):
//   {"type": "PhysicsSettings", "Layers": ["Default", "Puck", "Ghost"],
//    "IgnoredPairs": [["Ghost", "Puck"]]}
// "Default" always exists, at index 0 when the list does not name it.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class PhysicsSettings : public Object {
  RR_OBJECT(PhysicsSettings, Object)

 public:
  static void Reflect(Fields<PhysicsSettings>& f);

  std::vector<std::string> Layers;
  std::vector<std::vector<std::string>> IgnoredPairs;  // each [layerA, layerB]
};

}  // namespace engine
