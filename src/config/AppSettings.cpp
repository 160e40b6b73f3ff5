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
      .Field("PlayerStayAnimationCount", &AppSettings::PlayerStayAnimationCount)
      .Field("EyesBlinkingAnimationCount", &AppSettings::EyesBlinkingAnimationCount)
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

bool AppSettings::RemoteValuesConsistent() const { return LGTryiesMinimum <= LGTryiesMaximum; }

}  // namespace rr
