/*
 * Binds the settings record's two lists to their content keys and registers the concrete physics
 * types by class.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody2D.h"

namespace engine {

void PhysicsSettings::Reflect(Fields<PhysicsSettings>& f) {
  f.Field("Layers", &PhysicsSettings::Layers).Field("IgnoredPairs", &PhysicsSettings::IgnoredPairs);
}

// Collider2D is absent because it is abstract; a new concrete collider needs its own line here.
void RegisterPhysicsTypes() {
  RegisterType<RigidBody2D>();
  RegisterType<BoxCollider2D>();
  RegisterType<CircleCollider2D>();
  RegisterType<EdgeCollider2D>();
  RegisterType<PolygonCollider2D>();
  RegisterType<PhysicsSettings>();
}

}  // namespace engine
