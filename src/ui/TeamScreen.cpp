/*
 * Edits the saved pair of teams through CommandManager and repaints the tiles from it. One state,
 * commandType, says which side a tile press applies to; the side selectors flip it, and
 * CheckCommand reads it to decide which team to replace. Both paths end in
 * SetColorAndTextForCheckboxes, which clears every tile and marks the two saved teams again, with
 * the edited side in CurrentColor.
 */
#include "ui/TeamScreen.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "teams/CommandManager.h"
#include "ui/TeamCheckbox.h"

namespace rr {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

engine::Text* TextOn(engine::Node* node) { return node ? node->GetComponent<engine::Text>() : nullptr; }
engine::Text* ChildText(engine::Node* node, const char* child) { return node ? TextOn(node->FindChild(child)) : nullptr; }

template <size_t N>
bool In(const std::array<Command, N>& group, Command c) {
  return std::find(group.begin(), group.end(), c) != group.end();
}

// True when one of the three lists holds both teams. A team found in none of them matches nothing,
// not even itself.
bool SameGroup(Command a, Command b) {
  if (In(CommandManager::LEGEND_COMMANDS, a) && In(CommandManager::LEGEND_COMMANDS, b)) return true;
  if (In(CommandManager::NATIONAL_COMMANDS, a) && In(CommandManager::NATIONAL_COMMANDS, b)) return true;
  return In(CommandManager::DEFAULT_COMMANDS, a) && In(CommandManager::DEFAULT_COMMANDS, b);
}

}  // namespace

void TeamScreen::Reflect(engine::Fields<TeamScreen>& f) {
  f.Field("PlayerSymbol", &TeamScreen::PlayerSymbol)
      .Field("OpponentSymbol", &TeamScreen::OpponentSymbol)
      .Field("CurrentColor", &TeamScreen::CurrentColor)
      .Field("PlayerCheckbox", &TeamScreen::PlayerCheckbox)
      .Field("OpponentCheckbox", &TeamScreen::OpponentCheckbox)
      .Method("Back", &TeamScreen::Back)
      .Method("EditPlayer", &TeamScreen::EditPlayer)
      .Method("EditOpponent", &TeamScreen::EditOpponent);
}

// The tiles are gathered before Start, which paints them.
void TeamScreen::Awake() {
  for (TeamCheckbox* tile : GetNode()->GetComponentsInChildren<TeamCheckbox>(true)) arCheckboxes.emplace_back(tile);
}

void TeamScreen::Start() {
  SetColorAndTextForCheckboxes();
  // The player's side is the one edited at first, so its selector alone needs the highlight here.
  ColorSelector(PlayerCheckbox.Get(), CurrentColor);
}

void TeamScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::MainMenu, true, 0);
}

void TeamScreen::ColorSelector(Checkbox* selector, engine::Color color) {
  if (!selector) return;
  if (engine::Node* mark = selector->ChackedMark.Get()) SetTextColor(TextOn(mark), color);
  SetTextColor(ChildText(selector->GetNode(), "Text"), color);
}

void TeamScreen::SetTextColor(engine::Text* text, engine::Color color) {
  if (text) text->Color = color;
}

// Acts just on a real switch: pressing the selector of the side already being edited, or passing
// another checkbox, returns before anything is repainted.
void TeamScreen::CheckPlayerTypeCheckbox(Checkbox* checkbox) {
  if (!checkbox) return;
  if (checkbox == PlayerCheckbox.Get() && commandType == CommandType::Opponent) commandType = CommandType::Player;
  else if (checkbox == OpponentCheckbox.Get() && commandType == CommandType::Player) commandType = CommandType::Opponent;
  else return;
  const bool player = commandType == CommandType::Player;
  if (Checkbox* box = PlayerCheckbox.Get()) {
    ColorSelector(box, player ? CurrentColor : kWhite);
    box->SetChecked(player);
  }
  if (Checkbox* box = OpponentCheckbox.Get()) {
    ColorSelector(box, player ? kWhite : CurrentColor);
    box->SetChecked(!player);
  }
  SetColorAndTextForCheckboxes();
}

void TeamScreen::CheckCommand(TeamCheckbox* checkbox) {
  const Command player = CommandManager::GetPlayerCommand();
  const Command opponent = CommandManager::GetOpponentCommand();
  if (!checkbox) return;
  const Command chosen = checkbox->Command;
  // Choosing the team the edited side already has changes nothing, so neither side is saved again.
  if (chosen == (commandType == CommandType::Player ? player : opponent)) return;
  if (commandType == CommandType::Opponent) {
    CommandManager::SetOpponentCommand(chosen);
    // The side being edited gets exactly the chosen team; the other side takes what
    // GetAlternativeCommand returns for it, given its present team.
    CommandManager::SetPlayerCommand(CommandManager::GetAlternativeCommand(chosen, player));
  } else {
    CommandManager::SetPlayerCommand(chosen);
    CommandManager::SetOpponentCommand(
        CommandManager::GetAlternativeCommand(chosen, SameGroup(chosen, opponent) ? opponent : chosen));
  }
  SetColorAndTextForCheckboxes();
}

// Works in two passes per tile: first everything back to white and unchecked, then the marks of
// the sides whose saved team this is. Without the first pass, marks from the previous pair would
// remain.
void TeamScreen::SetColorAndTextForCheckboxes() {
  if (arCheckboxes.empty()) return;
  const Command player = CommandManager::GetPlayerCommand();
  const Command opponent = CommandManager::GetOpponentCommand();
  const Localization& texts = Localization::Instance();
  for (auto& ref : arCheckboxes) {
    TeamCheckbox* tile = ref.Get();
    if (!tile) continue;
    engine::Node* node = tile->GetNode();
    engine::Text* mark = TextOn(tile->ChackedMark.Get());
    engine::Text* label = ChildText(node, "Text");
    SetTextColor(label, kWhite);
    if (tile->Command == Command::Random) {
      // The Random tile has a separate mark for each side, and ChackedMark refers to one at a
      // time, so both are reset by name.
      for (const char* name : {"Selected", "Selected Alt"})
        if (engine::Node* child = node->FindChild(name)) {
          SetTextColor(TextOn(child), kWhite);
          child->SetActive(false);
        }
    } else {
      SetTextColor(mark, kWhite);
    }
    tile->SetChecked(false);
    // The player's side, then the opponent's: Random may carry both marks at once.
    const struct {
      Command team;
      const char* randomMark;
      CommandType side;
      const std::string& symbol;
    } sides[] = {{player, "Selected", CommandType::Player, PlayerSymbol},
                 {opponent, "Selected Alt", CommandType::Opponent, OpponentSymbol}};
    for (const auto& side : sides) {
      if (tile->Command != side.team) continue;
      if (side.team == Command::Random) {
        // ChackedMark is pointed at this side's mark before SetChecked, and the mark's text is
        // fetched again to match. With Random on both sides the loop does this twice and ends on
        // "Selected Alt".
        tile->ChackedMark = node->FindChild(side.randomMark);
        mark = TextOn(tile->ChackedMark.Get());
      }
      // A saved team on the side not being edited is checked too, but its colours stay white.
      if (commandType == side.side) {
        SetTextColor(mark, CurrentColor);
        SetTextColor(label, CurrentColor);
      }
      if (mark) mark->SetText(texts.GetMessage(side.symbol));
      tile->SetChecked(true);
    }
  }
}

void TeamScreen::EditPlayer() { CheckPlayerTypeCheckbox(PlayerCheckbox.Get()); }
void TeamScreen::EditOpponent() { CheckPlayerTypeCheckbox(OpponentCheckbox.Get()); }

}  // namespace rr
