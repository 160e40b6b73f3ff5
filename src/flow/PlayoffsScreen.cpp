/*
 * Shows the tournament bracket by filling slots already present in the scene. Awake collects slots
 * and result labels in the order the node tree yields them, and that order is their meaning:
 * pairing p uses slots 2p and 2p + 1 and label p. Start then arranges the grids, draws the joining
 * lines and passes the controller's bracket to DrawBracket, which sets teams, results and figures
 * and calls ShowChampion once the final is decided. Lines and teams are left out altogether unless
 * exactly SLOT_COUNT slots were found.
 */
#include "flow/PlayoffsScreen.h"

#include <string>

#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLine.h"
#include "flow/CommandCircle.h"
#include "flow/GameManager.h"
#include "flow/PlayoffScore.h"
#include "flow/ScreenDialog.h"
#include "flow/TournamentMode.h"
#include "gameplay/figures/Player.h"
#include "level/Blink.h"
#include "teams/CommandManager.h"

namespace rr {
namespace {

// The centre of a slot on the canvas; nullopt-free: a slot without a rectangle stands at 0.
engine::Vec2 CentreOf(const CommandCircle* slot) {
  auto* rect = slot ? slot->GetComponent<engine::RectTransform>() : nullptr;
  return rect ? rect->CanvasRect().Center() : engine::Vec2{0, 0};
}

}  // namespace

void PlayoffsScreen::Reflect(engine::Fields<PlayoffsScreen>& f) {
  f.Field("LineTemplate", &PlayoffsScreen::LineTemplate)
      .Field("ar3thPlaceObjects", &PlayoffsScreen::ar3thPlaceObjects)
      .Field("Champion", &PlayoffsScreen::Champion)
      .Field("ChampionSlot", &PlayoffsScreen::ChampionSlot)
      .Method("Back", &PlayoffsScreen::Back)
      .Method("Play", &PlayoffsScreen::Play)
      .Method("Repeat", &PlayoffsScreen::Repeat);
}

void PlayoffsScreen::Awake() {
  // The champion's slot may sit under the same node; counted in, it would break the slot total
  // that DrawLines and DrawBracket require and could shift the indices of the others.
  for (CommandCircle* slot : GetNode()->GetComponentsInChildren<CommandCircle>(true))
    if (slot != ChampionSlot.Get()) arCommandCircles.emplace_back(slot);
  for (PlayoffScore* score : GetNode()->GetComponentsInChildren<PlayoffScore>(true)) arPlayoffScores.emplace_back(score);
}

void PlayoffsScreen::Start() {
  // The slots' columns are laid out first: the lines start from where the slots stand.
  for (engine::GridLayout* layout : GetNode()->GetComponentsInChildren<engine::GridLayout>()) layout->Arrange();
  // Lines need only the slots' positions, so they are drawn even when no controller exists to
  // supply teams.
  DrawLines();
  GameManager* gm = GameManager::InstanceIfAny();
  if (!gm) return;
  const TournamentMode& tournament = gm->Playoffs();
  DrawBracket(tournament.PlayoffArCommandPairs, tournament.PlayoffArResults, tournament.PlayoffPlayerCommand);
}

void PlayoffsScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::GameModes, true, 0);
}

void PlayoffsScreen::Play() { ScreenDialog::GoToStateAfterDelay(AppState::Game); }

void PlayoffsScreen::Repeat() { ScreenDialog::GoToStateAfterDelay(AppState::PlayoffsRestart); }

void PlayoffsScreen::DrawLines() {
  engine::World* world = GetWorld();
  engine::Node* objects = GameSupport::Find(GameSupport::OBJECT_OBJECTS);
  if (!world || !objects || !LineTemplate || arCommandCircles.size() != SLOT_COUNT) return;
  auto* objectsRect = objects->GetComponent<engine::RectTransform>();
  const engine::Rect frame = objectsRect ? objectsRect->CanvasRect() : engine::Rect{};
  // Slot centres are canvas positions, while the copied lines become children of objects; taking
  // off the frame's origin makes the points relative to that rectangle.
  auto at = [&](int slot) { return CentreOf(arCommandCircles[slot].Get()) - engine::Vec2{frame.x, frame.y}; };
  auto draw = [&](std::vector<engine::Vec2> points) {
    engine::Node* copy = world->Instantiate(*LineTemplate, objects);
    if (auto* line = copy ? copy->GetComponent<engine::UiLine>() : nullptr) line->SetPoints(std::move(points));
  };
  // Quarter-finals feed the semi-finals, semi-finals the final.
  const int feeds[][3] = {{0, 1, 8}, {2, 3, 9}, {4, 5, 10}, {6, 7, 11}, {8, 9, 12}, {10, 11, 13}};
  // Each entry names the two slots of one pairing and the slot its winner moves to. Slots 14 and
  // 15, the match for third place, get no lines.
  for (const auto& [first, second, target] : feeds) {
    const engine::Vec2 a = at(first), b = at(second), t = at(target);
    // The bend lies halfway to the target. With a.x 100 and t.x 200, m is 150: one line runs from
    // a to 150, along to b's height and back to b, and a second goes from 150 to the target at the
    // target's own height.
    const float m = a.x + (t.x - a.x) * 0.5f;
    draw({a, {m, a.y}, {m, b.y}, b});
    draw({{m, t.y}, t});
  }
}

void PlayoffsScreen::DrawBracket(const std::vector<std::pair<Command, Command>>& pairs,
                                 const std::vector<std::pair<int32_t, int32_t>>& results, Command userCommand) {
  if (arCommandCircles.size() != SLOT_COUNT) return;
  // The second condition keeps 2p + 1 inside the slots, so pairings past the eighth are ignored.
  for (size_t p = 0; p < pairs.size() && 2 * p < SLOT_COUNT; ++p) {
    const auto [first, second] = pairs[p];
    Player* firstFigure = arCommandCircles[2 * p] ? arCommandCircles[2 * p]->Player.Get() : nullptr;
    Player* secondFigure = arCommandCircles[2 * p + 1] ? arCommandCircles[2 * p + 1]->Player.Get() : nullptr;
    if (CommandCircle* slot = arCommandCircles[2 * p].Get()) slot->SetTeam(first, FormType::Dark, first == userCommand);
    if (CommandCircle* slot = arCommandCircles[2 * p + 1].Get())
      slot->SetTeam(second, FormType::Light, second == userCommand);
    if (p < results.size()) {
      const auto [k, v] = results[p];
      // A label stays hidden, as authored, until its pairing has a result.
      if (p < arPlayoffScores.size() && arPlayoffScores[p])
        if (auto* label = arPlayoffScores[p]->GetComponent<engine::Text>()) {
          label->SetText(std::to_string(k) + ":" + std::to_string(v));
          label->GetNode()->SetActive(true);
        }
      // k belongs to the first team and v to the second, so 2:1 makes the first the winner. Equal
      // scores count for the second team, and the champion below is chosen by the same test, which
      // must stay in step with this one.
      Player* winner = v >= k ? secondFigure : firstFigure;
      Player* loser = v >= k ? firstFigure : secondFigure;
      if (winner) winner->VictoryNow();
      if (loser) loser->LosingNow();
      if (p == FINAL_PAIRING) ShowChampion(v >= k ? second : first, userCommand);
    } else if (first == userCommand || second == userCommand) {
      // A pairing without a result that includes the user is the match still to play; only the
      // user's own figure blinks, and only if it carries a Blink.
      Player* user = first == userCommand ? firstFigure : secondFigure;
      if (Blink* blink = user ? user->GetComponent<Blink>() : nullptr) blink->SetEnabled(true);
    }
  }
  if (ar3thPlaceObjects.empty()) return;
  // Four quarter-finals and two semi-finals make six pairings, so up to that size there is no
  // match for third place to show.
  const bool noThirdPlace = pairs.size() <= 6;
  // With all eight pairings present, index 6 is the final; a user found there won the semi-final
  // and does not play for third place.
  const bool userInFinal = pairs.size() == 8 && (pairs[6].first == userCommand || pairs[6].second == userCommand);
  if (noThirdPlace || userInFinal)
    for (auto& object : ar3thPlaceObjects)
      if (engine::Node* node = object.Get()) node->SetActive(false);
}

// Without a ChampionSlot nothing is shown, not even the Champion node. The cup's slot always wears
// the dark form, whichever form the winner had in the final.
void PlayoffsScreen::ShowChampion(Command champion, Command userCommand) {
  CommandCircle* slot = ChampionSlot.Get();
  if (!slot) return;
  if (engine::Node* shown = Champion.Get()) shown->SetActive(true);
  slot->SetTeam(champion, FormType::Dark, champion == userCommand);
  if (Player* figure = slot->Player.Get()) figure->VictoryNow();
}

}  // namespace rr
