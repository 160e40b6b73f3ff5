#pragma once
// One team slot of the playoffs bracket: the figure standing in it, the team's flag (a club's
// logo) and short name, and the user's mark on the slots of the user's team.
#include "core/Command.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace rr {

class Player;

class CommandCircle : public engine::Component {
  RR_OBJECT(CommandCircle, engine::Component)

 public:
  static void Reflect(engine::Fields<CommandCircle>& f);

  engine::Ref<rr::Player> Player;
  engine::Ref<engine::Image> Flag;      // shown once the slot has a team with a flag or logo
  engine::Ref<engine::Text> ShortName;
  engine::Ref<engine::Node> You;        // a steady frame and "YOU", for the user's team

  // The slot holds `team` in `kit`; the user's mark shows when it is the user's team.
  void SetTeam(Command team, FormType kit, bool isUser);
};

}  // namespace rr
