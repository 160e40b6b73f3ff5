#pragma once
// A board with the logo of one of the two teams of the game being played: the player's with
// PlayerLogoProbability, else the opponent's. Every board draws on its own from one generator
// shared by the class.
#include <random>

#include "level/IceAd.h"
#include "teams/Command.h"

namespace rr {

class CommandLogoAd : public IceAd {
  RR_OBJECT(CommandLogoAd, IceAd)

 public:
  static void Reflect(engine::Fields<CommandLogoAd>& f);

  float PlayerLogoProbability = 0.5f;

  std::string GetSprite() override;
  // Makes the boards' draws repeatable (tests).
  static void Seed(uint32_t seed) { random.seed(seed); }

 protected:
  // The team this board shows.
  Command DrawCommand();
  virtual std::string SpriteOf(Command command);

 private:
  static inline thread_local std::mt19937 random{std::random_device{}()};
};

}  // namespace rr
