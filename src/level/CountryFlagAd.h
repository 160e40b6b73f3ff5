#pragma once
// A board beside the rink with the flag of one of the two teams' countries (drawn as a logo
// board draws its team); a club without a country shows its logo there instead.
#include "level/CommandLogoAd.h"

namespace rr {

class CountryFlagAd : public CommandLogoAd {
  RR_OBJECT(CountryFlagAd, CommandLogoAd)

 protected:
  std::string SpriteOf(Command command) override;
};

}  // namespace rr
