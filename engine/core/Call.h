#pragma once
// An operation bound in content: a button's click, an animation event, a timeline signal.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Reflection.h"

namespace engine {

struct Call {
  Ref<Node> Target;        // the node whose component runs the operation
  std::string Component;   // its type name; empty: the first component that has the method
  std::string Method;
  nlohmann::json Argument;  // null when the operation takes none

  static void Reflect(FieldList<Call, Call>& f);
  // Runs the operation; false (and a warning) when the target or the method is missing.
  bool Invoke() const;
};

// Calls `method` on the first component of `node` (of type `component` if given) that has it.
// `writtenIn` is what holds the call (a timeline or clip asset, a node): a wrong argument is
// refused with a ContentError naming its file.
bool InvokeMethod(Node* node, const std::string& component, const std::string& method,
                  const nlohmann::json& argument = nullptr, const Object* writtenIn = nullptr);

}  // namespace engine
