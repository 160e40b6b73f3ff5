/*
 * Helpers shared by the game modes: gathering the stage templates a mode may offer, drawing one of
 * them, and writing scores and messages into dialogs. StagesUpTo builds the candidate list and
 * DrawStage returns a position in that same list, so a mode has to keep the two together. The text
 * helpers do nothing when the dialog, its ScreenDialog or the named part is absent.
 */
#include "flow/GameMode.h"

#include <string_view>

#include "config/DataLists.h"
#include "core/ComponentExtension.h"
#include "flow/ScreenDialog.h"
#include "gameplay/stage/Game.h"

namespace rr {

std::vector<engine::Node*> GameMode::StagesUpTo(int bound) {
  std::vector<engine::Node*> out;
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return out;
  for (auto& ref : lists->AttackStages) {
    engine::Node* templ = ref.Get();
    Game* game = templ ? templ->GetComponent<Game>() : nullptr;
    // Templates that are null or carry no Game are dropped, so a position in the result is not a
    // position in AttackStages.
    if (game && game->MinTryiesCount <= bound) out.push_back(templ);
  }
  return out;
}

int GameMode::DrawStage(SeriesDraw& draw, std::mt19937& random, const std::vector<engine::Node*>& candidates) {
  std::vector<std::string> names;
  names.reserve(candidates.size());
  // A null candidate keeps its place under an empty name, so positions in names and candidates
  // stay aligned.
  for (engine::Node* templ : candidates) names.push_back(templ ? templ->Name() : std::string());
  return draw.Draw(random, names);
}

namespace {

void SetNodeText(engine::Node* node, const std::string& text) {
  if (!node) return;
  for (engine::Component* c : node->Components()) ComponentExtension::SetText(c, text);
}

// The first node of that name below `parent`, depth first: a dialog's parts sit on its card.
engine::Node* FindBelow(engine::Node* parent, std::string_view name) {
  for (engine::Node* child : parent->Children()) {
    if (child->Name() == name) return child;
    if (engine::Node* found = FindBelow(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void GameMode::SetDialogMessage(engine::Node* dialog, const std::string& text) {
  auto* screen = dialog ? dialog->GetComponent<ScreenDialog>() : nullptr;
  if (screen) SetNodeText(screen->Text.Get(), text);
}

void GameMode::SetChildText(engine::Node* parent, const char* child, const std::string& text) {
  if (parent) SetNodeText(FindBelow(parent, child), text);
}

std::string GameMode::ScoreText(std::pair<int32_t, int32_t> score) {
  return std::to_string(score.first) + ":" + std::to_string(score.second);
}

}  // namespace rr
