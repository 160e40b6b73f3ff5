/*
 * Fills one bracket slot from a team, a kit and a user flag: SetTeam asks CommandManager for the
 * team's look and writes it to those of the four references that are bound, so a slot with a
 * missing part still shows the rest.
 */
#include "flow/CommandCircle.h"

#include "core/StringExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/figures/Player.h"
#include "teams/CommandManager.h"

namespace rr {

void CommandCircle::Reflect(engine::Fields<CommandCircle>& f) {
  f.Field("Player", &CommandCircle::Player)
      .Field("Flag", &CommandCircle::Flag)
      .Field("ShortName", &CommandCircle::ShortName)
      .Field("You", &CommandCircle::You);
}

void CommandCircle::SetTeam(Command team, FormType kit, bool isUser) {
  if (rr::Player* figure = Player.Get()) {
    figure->SetCommandData(CommandManager::GetCommandData(team, kit));
    figure->GetNode()->SetActive(true);
  }
  if (engine::Image* flag = Flag.Get()) {
    std::string sprite = CommandManager::GetCountryFlag(team);
    // The country flag wins when a team has both; the logo is asked for only when the flag name is
    // empty.
    if (sprite.empty()) sprite = CommandManager::GetCommandLogo(team);
    // A team with neither keeps the slot's flag hidden rather than a blank rectangle.
    if (!sprite.empty()) flag->Sprite = sprite;
    flag->GetNode()->SetActive(!sprite.empty());
  }
  if (engine::Text* name = ShortName.Get()) name->SetText(StringExtension::ToStringShort(team));
  if (engine::Node* you = You.Get()) you->SetActive(isUser);
}

}  // namespace rr
