/*
 * Ties the names that content and remote configuration use to the members of the settings record,
 * with the range each number must keep. The table built here serves local content and, for the
 * fields flagged kFieldRemote, the overlay that RemoteSettingsProxy runs on the first read after
 * the remote values become active. Ranges judge one field at a time; the closing check judges the
 * pair of LG limits together once the overlay has written them.
 */
#include "config/AppSettings.h"

#include "engine/core/FieldCodec.h"

namespace rr {

// What each kind of setting may be: content outside is refused by name.
constexpr engine::Limits kSeconds{0, 60};
// Shared by the real shot and the preview's factor, both 600 by default.
constexpr engine::Limits kPower{0, 5000};           // a shot's impulse: the rink is 16 units long
constexpr engine::Limits kSpeed{0, 100};
constexpr engine::Limits kPathPoints{0, 1000};      // points of the path preview and the trail
// Unlike the ranges above, this one leaves out zero: a step of no length would never advance the
// preview.
constexpr engine::Limits kStep{0.001, 1};           // seconds of one preview step
// Starts at 1, so there is at least one variant to choose from.
constexpr engine::Limits kVariants{1, 100};

// A field without kFieldRemote keeps its local value whatever the server sends.
void AppSettings::Reflect(engine::Fields<AppSettings>& f) {
  using engine::kFieldRemote;
  // These strings are more than labels: with no explicit key, the remote key is built from the
  // type's and the field's name, so renaming a remote field here also changes the key it is looked
  // up by.
  f.Field("TimeoutAfterStageClear", &AppSettings::TimeoutAfterStageClear).Range(kSeconds)
      .Field("TimeoutAfterStop", &AppSettings::TimeoutAfterStop).Range(kSeconds)
      .Field("TimelineStartDelay", &AppSettings::TimelineStartDelay).Range(kSeconds)
      .Field("PuckShootPower", &AppSettings::PuckShootPower).Range(kPower)
      .Field("PuckTrajectoryShootPowerCoef", &AppSettings::PuckTrajectoryShootPowerCoef).Range(kPower)
      .Field("PuckZeroVelocity", &AppSettings::PuckZeroVelocity).Range(kSpeed)
      .Field("PuckTrajectoryLength", &AppSettings::PuckTrajectoryLength).Range(kPathPoints)
      .Field("PuckTrailLength", &AppSettings::PuckTrailLength).Range(kPathPoints)
      .Field("PuckTrajectorySimulateTimeout", &AppSettings::PuckTrajectorySimulateTimeout).Range(kStep)
      .Field("TryiesEasyCount", &AppSettings::TryiesEasyCount, kFieldRemote).Range(1, 9)
      .Field("TryiesNormalCount", &AppSettings::TryiesNormalCount, kFieldRemote).Range(1, 9)
      .Field("TryiesHardCount", &AppSettings::TryiesHardCount, kFieldRemote).Range(1, 9)
      .Field("PlayoffSeriesLimit", &AppSettings::PlayoffSeriesLimit, kFieldRemote).Range(1, 9)
      .Field("LGTryiesMinimum", &AppSettings::LGTryiesMinimum, kFieldRemote).Range(1, 9)
      .Field("LGTryiesMaximum", &AppSettings::LGTryiesMaximum, kFieldRemote).Range(1, 9)
      .Field("PlayerActiveCornersColor", &AppSettings::PlayerActiveCornersColor)
      .Field("BonusTemplate", &AppSettings::BonusTemplate)
      .Field("DialogConfirmHintPuck", &AppSettings::DialogConfirmHintPuck)
      .Field("DialogConfirmHintRotation", &AppSettings::DialogConfirmHintRotation)
      .Field("DialogConfirmHintPuckRandomAngle", &AppSettings::DialogConfirmHintPuckRandomAngle)
      .Field("DialogConfirmHintSemafor", &AppSettings::DialogConfirmHintSemafor)
      .Field("DialogConfirmHintIronGate", &AppSettings::DialogConfirmHintIronGate)
      .Field("DialogConfirmHintTeleport", &AppSettings::DialogConfirmHintTeleport)
      .Field("DialogConfirmHintGlass", &AppSettings::DialogConfirmHintGlass)
      .Field("DialogConfirmHintMover", &AppSettings::DialogConfirmHintMover)
      .Field("DialogConfirmHintSpinner", &AppSettings::DialogConfirmHintSpinner)
      .Field("PlayerStayAnimationCount", &AppSettings::PlayerStayAnimationCount).Range(kVariants)
      .Field("EyesBlinkingAnimationCount", &AppSettings::EyesBlinkingAnimationCount).Range(kVariants)
      .Field("BonusOneStarProbability", &AppSettings::BonusOneStarProbability, kFieldRemote).Range(0, 1)
      .Field("BonusTwoStarProbability", &AppSettings::BonusTwoStarProbability, kFieldRemote).Range(0, 1)
      .Field("BonusThreeStarProbability", &AppSettings::BonusThreeStarProbability, kFieldRemote).Range(0, 1)
      .Field("IsShowNFTLink", &AppSettings::IsShowNFTLink, kFieldRemote)
      .Field("ChallengeProbability", &AppSettings::ChallengeProbability, kFieldRemote).Range(0, 1)
      .Field("ErrorLink", &AppSettings::ErrorLink, kFieldRemote)
      .Field("IsSendError", &AppSettings::IsSendError, kFieldRemote)
      .Field("RemoteConfigLink", &AppSettings::RemoteConfigLink)
      .Field("AnalyticsLink", &AppSettings::AnalyticsLink);
}

// Catches what the single ranges cannot: a remote minimum of 7 and maximum of 5 both lie within 1
// to 9, yet 7 <= 5 is false, so the overlay is refused and the local values stay. Equal limits
// pass. RemoteSettingsProxy finds this method by its name at compile time; under another name the
// code would still build, but the overlay would run without the check.
bool AppSettings::RemoteValuesConsistent() const { return LGTryiesMinimum <= LGTryiesMaximum; }

}  // namespace rr
