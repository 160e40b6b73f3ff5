#pragma once
// The team screen: a side selector for each side and a tile per team. The user picks the side to
// edit, then a team for it; the pair is saved at once, the other side moved off a clash. The
// screen keeps no teams of its own: every refresh reads the saved pair.
#include <array>
#include <string>
#include <vector>

#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "core/Command.h"

namespace engine {
class Text;
}

namespace rr {

class Checkbox;
class TeamCheckbox;

class TeamScreen : public engine::Component, public BackHandler {
  RR_OBJECT(TeamScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<TeamScreen>& f);

  std::string PlayerSymbol = "You";      // message key of the player side's mark
  std::string OpponentSymbol = "Rival";  // and of the opponent side's
  engine::Color CurrentColor{1, 0.835f, 0.29f, 1};
  engine::Ref<Checkbox> PlayerCheckbox;
  engine::Ref<Checkbox> OpponentCheckbox;

  void Awake() override;
  void Start() override;
  void Back() override;
  void CheckPlayerTypeCheckbox(Checkbox* checkbox);
  void CheckCommand(TeamCheckbox* checkbox);
  // The side selectors' buttons: CheckPlayerTypeCheckbox with the selector of that side.
  void EditPlayer();
  void EditOpponent();

  CommandType EditedSide() const { return commandType; }
  const std::vector<engine::Ref<TeamCheckbox>>& Tiles() const { return arCheckboxes; }

 private:
  void SetColorAndTextForCheckboxes();
  static void SetTextColor(engine::Text* text, engine::Color color);
  // The side selector's mark text and its "Text" label take the colour.
  static void ColorSelector(Checkbox* selector, engine::Color color);

  std::vector<engine::Ref<TeamCheckbox>> arCheckboxes;
  CommandType commandType = CommandType::Player;
};

}  // namespace rr
