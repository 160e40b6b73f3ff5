/*
 * Reflects the fields of an operation named in content and runs it by looking the method up in the
 * type tables of the target's components.
 */
#include "engine/core/Call.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"

namespace engine {

void Call::Reflect(FieldList<Call, Call>& f) {
  f.Field("Target", &Call::Target)
      .Field("Component", &Call::Component)
      .Field("Method", &Call::Method)
      .Field("Argument", &Call::Argument);
}

bool Call::Invoke() const { return InvokeMethod(Target.Get(), Component, Method, Argument); }

bool InvokeMethod(Node* node, const std::string& component, const std::string& method, const nlohmann::json& argument) {
  // A null or dead target fails without a log entry; the warning below is for a live node on which
  // no component matched.
  if (!node || !node->IsAlive()) return false;
  for (Component* c : node->Components()) {
    if (!component.empty() && !c->Type().IsNamed(component)) continue;
    if (const MethodInfo* m = c->Type().FindMethod(method)) {
      m->invoke(*c, argument);
      return true;
    }
  }
  LogWarning("No operation '" + method + "' on '" + node->Path() + "'");
  return false;
}

}  // namespace engine
