#pragma once
// One team's tile on the team screen: a checkbox bound to a team, with a figure in its kit.
#include "core/Command.h"
#include "ui/Checkbox.h"

namespace rr {

class Player;

class TeamCheckbox : public Checkbox {
  RR_OBJECT(TeamCheckbox, Checkbox)

 public:
  static void Reflect(engine::Fields<TeamCheckbox>& f);

  rr::Command Command = rr::Command::Grasshoppers;
  rr::FormType FormType = rr::FormType::Light;
  engine::Ref<rr::Player> Player;  // optional

  void Start() override;
  // The tile's button: chooses this team on the team screen the tile lies under.
  void Choose();
};

}  // namespace rr
