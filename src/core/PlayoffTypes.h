#pragma once
#include "engine/core/Enum.h"

namespace rr {

// The round the user is in. FirstGame and EighthGame name games of a legendary series, MedalRound
// the closing group of a tournament played without a final (the Olympic Games of 1980).
RR_ENUM(PlayoffState, Start = 0, State_1_4 = 10, State_1_2 = 20, Final = 30, For3thPlace = 40, Finish = 50,
        FirstGame = 100, EighthGame = 110, MedalRound = 120)

RR_ENUM(Tournament, Unknown = 0, SuperSeries = 10, OlympicGames = 20, WorldChampionship = 30)

// What a challenge changes while it is set.
RR_ENUM(Challenge, None = 0, ShortPuckDirection = 10, WithoutPuckTrail = 20, NoNumberOfTries = 30)

}  // namespace rr
