#pragma once
// The tournament bracket: sixteen team slots (slots 2p and 2p + 1 hold pairing p: quarter-finals,
// semi-finals, the final, the match for third place), the lines joining them, the results, the
// winners celebrating and the losers despairing, each slot's flag and short name, the user's team
// framed and marked "YOU" and its next match blinking, and the champion beside the final. The part of the
// bracket for third place shows only to a user who lost a semi-final. Drawn once, when the screen
// starts, from the controller's bracket.
#include <utility>
#include <vector>

#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "core/Command.h"

namespace rr {

class CommandCircle;
class PlayoffScore;

class PlayoffsScreen : public engine::Component, public BackHandler {
  RR_OBJECT(PlayoffsScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<PlayoffsScreen>& f);
  static constexpr int SLOT_COUNT = 16;
  static constexpr size_t FINAL_PAIRING = 6;

  engine::Ref<engine::Node> LineTemplate;  // a template whose root carries a UiLine
  std::vector<engine::Ref<engine::Node>> ar3thPlaceObjects;
  // The cup's slot, apart from the sixteen, and what shows it: the winner once the final has a
  // result.
  engine::Ref<engine::Node> Champion;
  engine::Ref<CommandCircle> ChampionSlot;

  void Awake() override;
  void Start() override;
  void Back() override;
  void Play();
  void Repeat();

  // Draws a bracket: `pairs` in pairing order, `results` for the first pairings that have one.
  void DrawBracket(const std::vector<std::pair<Command, Command>>& pairs,
                   const std::vector<std::pair<int32_t, int32_t>>& results, Command userCommand);

 private:
  void DrawLines();
  void ShowChampion(Command champion, Command userCommand);

  std::vector<engine::Ref<CommandCircle>> arCommandCircles;
  std::vector<engine::Ref<PlayoffScore>> arPlayoffScores;
};

}  // namespace rr
