#include "config/AppSettings.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void AppSettings::Reflect(engine::Fields<AppSettings>& f) {
  using engine::kFieldRemote;
  f.Field("TimeoutAfterStageClear", &AppSettings::TimeoutAfterStageClear)
      .Field("TimeoutAfterStop", &AppSettings::TimeoutAfterStop)
      .Field("TimelineStartDelay", &AppSettings::TimelineStartDelay)
      .Field("PuckShootPower", &AppSettings::PuckShootPower)
      .Field("PuckTrajectoryShootPowerCoef", &AppSettings::PuckTrajectoryShootPowerCoef)
      .Field("PuckZeroVelocity", &AppSettings::PuckZeroVelocity)
      .Field("PuckTrajectoryLength", &AppSettings::PuckTrajectoryLength)
      .Field("PuckTrailLength", &AppSettings::PuckTrailLength)
      .Field("PuckTrajectorySimulateTimeout", &AppSettings::PuckTrajectorySimulateTimeout)
      .Field("TryiesEasyCount", &AppSettings::TryiesEasyCount, kFieldRemote)
      .Field("TryiesNormalCount", &AppSettings::TryiesNormalCount, kFieldRemote)
      .Field("TryiesHardCount", &AppSettings::TryiesHardCount, kFieldRemote)
      .Field("PlayoffSeriesLimit", &AppSettings::PlayoffSeriesLimit, kFieldRemote)
      .Field("LGTryiesMinimum", &AppSettings::LGTryiesMinimum, kFieldRemote)
      .Field("LGTryiesMaximum", &AppSettings::LGTryiesMaximum, kFieldRemote)
      .Field("PlayerActiveCornersColor", &AppSettings::PlayerActiveCornersColor)
      .Field("BonusTemplate", &AppSettings::BonusTemplate)
      .Field("DialogConfirmHintPuck", &AppSettings::DialogConfirmHintPuck)
      .Field("DialogConfirmHintRotation", &AppSettings::DialogConfirmHintRotation)
      .Field("DialogConfirmHintPuckRandomAngle", &AppSettings::DialogConfirmHintPuckRandomAngle)
      .Field("DialogConfirmHintSemafor", &AppSettings::DialogConfirmHintSemafor)
      .Field("DialogConfirmHintIronGate", &AppSettings::DialogConfirmHintIronGate)
      .Field("PlayerStayAnimationCount", &AppSettings::PlayerStayAnimationCount)
      .Field("EyesBlinkingAnimationCount", &AppSettings::EyesBlinkingAnimationCount)
      .Field("BonusOneStarProbability", &AppSettings::BonusOneStarProbability, kFieldRemote)
      .Field("BonusTwoStarProbability", &AppSettings::BonusTwoStarProbability, kFieldRemote)
      .Field("BonusThreeStarProbability", &AppSettings::BonusThreeStarProbability, kFieldRemote)
      .Field("IsShowNFTLink", &AppSettings::IsShowNFTLink, kFieldRemote)
      .Field("ChallengeProbability", &AppSettings::ChallengeProbability, kFieldRemote)
      .Field("ErrorLink", &AppSettings::ErrorLink, kFieldRemote)
      .Field("IsSendError", &AppSettings::IsSendError, kFieldRemote);
}

}  // namespace rr
