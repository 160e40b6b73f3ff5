#pragma once
// One mouth of a teleport pair: a puck that enters it comes out of the partner at the same speed,
// in a direction set by both mouths' rotations and the way it came in. The mouth that receives a
// puck sends nothing on until that puck has left it.
//
// The aim preview's ghost is carried too, while its look-ahead runs, so the path drawn through a
// teleport is the path the puck then takes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class Puck;

class Teleport : public engine::Component {
  RR_OBJECT(Teleport, engine::Component)

 public:
  static void Reflect(engine::Fields<Teleport>& f);

  engine::Ref<Teleport> OtherTeleport;

  // Called on the receiving mouth with the mouth the puck entered.
  void Teleportation(Teleport* otherTeleport, Puck* puck);
  // Something received here is still inside.
  bool IsBlockTeleport() const;
  // The exit direction in degrees, for a puck entering `entered` moving at `velocityDegrees`
  // and coming out of `receiving` (rotations about the view axis).
  static float ExitDegrees(float enteredRotation, float velocityDegrees, float receivingRotation, float* before = nullptr);

  void Awake() override;
  void OnTriggerEnter(const engine::ContactInfo& contact) override;
  void OnTriggerExit(const engine::ContactInfo& contact) override;

 private:
  // The node of the puck or of the running preview's ghost behind the contact, or none.
  static engine::Node* Carried(const engine::ContactInfo& contact, bool* isPuck = nullptr);
  void Carry(Teleport* entered, engine::Node* body, bool log);

  // What this mouth received and is still inside; a destroyed puck no longer counts.
  mutable std::vector<engine::Ref<engine::Node>> received;
};

}  // namespace rr
