/*
 * Words the refusal of a number meant for Box2D and throws it as a ContentError, so control never
 * returns to the caller.
 */
#include "engine/physics/PhysicsGuard.h"

#include "engine/core/ContentError.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"

namespace engine::physics_detail {

void RefuseForPhysics(const Node* node, const Object* part, const char* field, double value, Allowed a) {
  std::string file = node ? node->ContentFile() : std::string();
  if (file.empty()) file = "(a node made by the program)";
  std::string what = part ? part->Type().name + " " + field : std::string(field);
  // Zero is named apart because it lies outside min and max, as with kGuardMass, whose min is
  // above it.
  std::string range = (a.zero ? "0, or " : "") + detail::FormatNumber(a.min) + " to " + detail::FormatNumber(a.max);
  throw ContentError(file, node ? node->Path() : std::string(),
                     what + " is " + detail::FormatNumber(value) + ", outside what the simulation takes (" + range + ")");
}

}  // namespace engine::physics_detail
