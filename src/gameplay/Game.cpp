/*
 * Registers the stage's try thresholds as named fields and reads stage numbers out of template
 * names.
 */
#include "gameplay/Game.h"

#include <cctype>

#include "engine/core/FieldCodec.h"

namespace rr {

void Game::Reflect(engine::Fields<Game>& f) {
  f.Field("MinTryiesCount", &Game::MinTryiesCount)
      .Field("ThreeStarTryies", &Game::ThreeStarTryies)
      .Field("TwoStarTryies", &Game::TwoStarTryies);
}

int Game::GetStageIndex(const std::string& name) {
  size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  int value = 0;
  // Only the first run counts: "Rink12b3" gives 12. The cast keeps negative char values out of
  // isdigit.
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) value = value * 10 + (name[i] - '0');
  return value;
}

}  // namespace rr
