/*
 * Picks a team with one random draw and turns it into a sprite name. GetSprite chains the two
 * steps, so a subclass that overrides SpriteOf changes the picture and keeps the draw.
 */
#include "level/CommandLogoAd.h"

#include "engine/core/FieldCodec.h"
#include "teams/CommandManager.h"

namespace rr {

void CommandLogoAd::Reflect(engine::Fields<CommandLogoAd>& f) {
  f.Field("PlayerLogoProbability", &CommandLogoAd::PlayerLogoProbability);
}

Command CommandLogoAd::DrawCommand() {
  const float r = std::uniform_real_distribution<float>(0.f, 1.f)(random);
  CommandManager* teams = CommandManager::InstanceIfAny();
  // With no manager instance, the teams come from its static getters instead.
  if (!teams) return r < PlayerLogoProbability ? CommandManager::GetPlayerCommand() : CommandManager::GetOpponentCommand();
  return r < PlayerLogoProbability ? teams->GetCurrentPlayerCommand() : teams->GetCurrentOpponentCommand();
}

std::string CommandLogoAd::SpriteOf(Command command) { return CommandManager::GetCommandLogo(command); }

std::string CommandLogoAd::GetSprite() { return SpriteOf(DrawCommand()); }

}  // namespace rr
