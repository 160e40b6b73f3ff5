#pragma once
// Tunable values of the game: timings, physics factors, tries, probabilities, dialog templates,
// error-report switches. Fields marked remote may be replaced by remote configuration values.
#include <string>

#include "config/RemoteSettingsProxy.h"
#include "config/Settings.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace rr {

class AppSettings;
using AppSettingsBase = Settings<RemoteSettingsProxy<AppSettings>, AppSettings>;

class AppSettings : public AppSettingsBase {
  RR_OBJECT(AppSettings, AppSettingsBase)

 public:
  static void Reflect(engine::Fields<AppSettings>& f);

  float TimeoutAfterStageClear = 1.5f;
  float TimeoutAfterStop = 1.0f;
  float TimelineStartDelay = 0.5f;
  float PuckShootPower = 600.f;
  float PuckTrajectoryShootPowerCoef = 600.f;
  float PuckZeroVelocity = 0.05f;
  int32_t PuckTrajectoryLength = 60;
  int32_t PuckTrailLength = 40;
  float PuckTrajectorySimulateTimeout = 0.02f;
  int32_t TryiesEasyCount = 5;
  int32_t TryiesNormalCount = 4;
  int32_t TryiesHardCount = 3;
  int32_t PlayoffSeriesLimit = 2;
  int32_t LGTryiesMinimum = 3;
  int32_t LGTryiesMaximum = 9;
  engine::Color PlayerActiveCornersColor{1, 0.85f, 0.2f, 1};
  engine::Ref<engine::Node> BonusTemplate;
  engine::Ref<engine::Node> DialogConfirmHintPuck;
  engine::Ref<engine::Node> DialogConfirmHintRotation;
  engine::Ref<engine::Node> DialogConfirmHintPuckRandomAngle;
  engine::Ref<engine::Node> DialogConfirmHintSemafor;
  engine::Ref<engine::Node> DialogConfirmHintIronGate;
  engine::Ref<engine::Node> DialogConfirmHintTeleport;
  engine::Ref<engine::Node> DialogConfirmHintGlass;
  engine::Ref<engine::Node> DialogConfirmHintMover;
  engine::Ref<engine::Node> DialogConfirmHintSpinner;
  int32_t PlayerStayAnimationCount = 7;
  int32_t EyesBlinkingAnimationCount = 2;
  float BonusOneStarProbability = 0.3f;
  float BonusTwoStarProbability = 0.5f;
  float BonusThreeStarProbability = 0.8f;
  bool IsShowNFTLink = false;
  float ChallengeProbability = 0.3f;
  std::string ErrorLink;
  bool IsSendError = false;
  // Where the remote configuration document is fetched and analytics events are posted; empty:
  // not at all. Local only (the remote configuration cannot move itself).
  std::string RemoteConfigLink;
  std::string AnalyticsLink;

  // The remote overlay keeps the local values when this turns false.
  bool RemoteValuesConsistent() const;
};

}  // namespace rr
