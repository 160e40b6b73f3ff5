#pragma once
#include "engine/core/Enum.h"

namespace rr {

// A team is called a command throughout the game. Values are stored: never change them.
RR_ENUM(Command, Grasshoppers = 0, Bumblebees = 10, Random = 50, Russia = 100, Canada = 110, Finland = 120,
        Sweden = 130, USA = 140, Slovakia = 150, Czech = 160, Germany = 170, USSR_1972 = 500,
        Canada_1972 = 510, USA_1980 = 520)

RR_ENUM(CommandType, Player = 0, Opponent = 10)

RR_ENUM(FormType, Light = 0, Dark = 10)

// The other kit: the two sides of a game always wear different kits.
inline FormType OtherForm(FormType f) { return static_cast<FormType>((static_cast<int>(f) + 10) % 20); }

}  // namespace rr
