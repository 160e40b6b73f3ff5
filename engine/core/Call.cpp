/*
 * Runs a component's method by its name and finds the content file to blame when the argument is
 * wrong. InvokeMethod keeps the holder of the call in a per-thread pointer while the method runs,
 * and CallArgumentFile reads that pointer if decoding the argument fails.
 */
#include "engine/core/Call.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

void Call::Reflect(FieldList<Call, Call>& f) {
  f.Field("Target", &Call::Target)
      .Field("Component", &Call::Component)
      .Field("Method", &Call::Method)
      .Field("Argument", &Call::Argument);
}

bool Call::Invoke() const { return InvokeMethod(Target.Get(), Component, Method, Argument); }

namespace {
thread_local const Object* g_writtenIn = nullptr;  // what holds the call running now
}

std::string CallArgumentFile(const Object& target) {
  std::string file;
  if (const auto* node = dynamic_cast<const Node*>(g_writtenIn)) {
    file = node->ContentFile();
  } else if (g_writtenIn) {
    // The asset's path is found by looking for the same object among the loaded resources.
    if (World* world = World::Current(); world && world->GetResources())
      for (const auto& [path, asset] : world->GetResources()->Loaded())
        if (asset.get() == g_writtenIn) file = path + ".json";
  }
  // With no holder, or none with a file, the target component's own node names the file.
  if (file.empty())
    if (const auto* c = dynamic_cast<const Component*>(&target); c && c->GetNode()) file = c->GetNode()->ContentFile();
  return file.empty() ? "(a call made by the program)" : file;
}

bool InvokeMethod(Node* node, const std::string& component, const std::string& method, const nlohmann::json& argument,
                  const Object* writtenIn) {
  if (!node || !node->IsAlive()) return false;
  for (Component* c : node->Components()) {
    if (!component.empty() && !c->Type().IsNamed(component)) continue;
    if (const MethodInfo* m = c->Type().FindMethod(method)) {
      // The destructor puts the former holder back even when the call throws, and a call made
      // inside another returns to the outer one's holder.
      struct Scope {
        const Object* saved = g_writtenIn;
        explicit Scope(const Object* now) { g_writtenIn = now; }
        ~Scope() { g_writtenIn = saved; }
      } scope(writtenIn);
      m->invoke(*c, argument);
      return true;
    }
  }
  LogWarning("No operation '" + method + "' on '" + node->Path() + "'");
  return false;
}

}  // namespace engine
