#pragma once
#include "engine/core/Enum.h"

namespace rr {

// Texts looked up by number rather than by their English wording. The number is the catalogue
// key; language files may write it or the name in upper case with underscores (YOU_WIN).
// Values are part of the language files: never change them.
RR_ENUM(MessageCode, Unknown = 0, YouWin = 10, YouLose = 20, Tournament = 30, TournamentPlayoffs = 40,
        ChangeHistory = 50, RepeatSuccess = 60, Goal = 70, Past = 80, Demo = 90, ChallengeNoNumberOfTries = 510,
        ChallengeShortPuckDirection = 520, ChallengeWithoutPuckTrail = 530, Promo1Title = 710,
        Promo2Title = 720, Promo3Title = 730, Promo4Title = 740, Promo5Title = 750, Promo6Title = 760)

}  // namespace rr
