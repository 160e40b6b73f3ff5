#pragma once
// Frames the rink on any screen and closes in on a figure. When it first runs it sizes the camera
// so that MinWidth x MinHeight world units always show: a wider screen shows exactly MinHeight and
// more at the sides, a narrower one exactly MinWidth and more above and below. GetCloseToObject
// glides the camera onto a node with the MovingByTrajectory beside it and zooms so a figure
// reaches PlayerReferenceHeight; Shake tilts the camera briefly towards ShakeDirection and back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Node;
class World;
}  // namespace engine

namespace rr {

class CameraContoller : public engine::Component {
  RR_OBJECT(CameraContoller, engine::Component)

 public:
  static constexpr float PLAYER_SIZE_IN_UNITS = 2.0f;
  // The canvas's reference pixels per world unit (100 SVG px draw one unit).
  static constexpr float REFERENCE_PIXELS_PER_UNIT = 100.0f;
  // The zoom counts as done within this much of its target size: the steps add the progress
  // up in floats, so the size may stop a rounding error short of the target.
  static constexpr float ZOOM_TOLERANCE = 1e-4f;

  static void Reflect(engine::Fields<CameraContoller>& f);

  float MinWidth = 0;
  float MinHeight = 0;  // unset: the camera keeps its own size (and says so)
  // Canvas pixels at the top and at the bottom of the interface's 9:16 area kept clear of the
  // rink, for the tries and labels above and the challenge and demo button below: the rink
  // (MinWidth x MinHeight about the origin) is framed between them.
  float HudBand = 0;
  float HudBandBottom = 0;
  float GetCloseTime = 1.0f;
  float PlayerReferenceHeight = 0.3f;
  float ShakeDuration = 0.4f;
  float ShakeAngleDeg = 5.0f;
  engine::Vec2 ShakeDirection{1, 0};
  // Where on the screen the close-up puts the node, as a fraction of the view (0.5, 0.5 is the
  // middle): a stage-end card takes the lower part of the screen, so the figure goes above it.
  engine::Vec2 CloseUpScreenPoint{0.5f, 0.5f};

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // The orthographic size (half the visible height) that fits MinWidth x MinHeight onto a screen
  // of this pixel size.
  static float FitSize(float minWidth, float minHeight, int screenWidth, int screenHeight);
  // The orthographic size and the camera's height (y) that frame the rink between a band of
  // topBand canvas pixels above and bottomBand below: as large as fits, centred in what is left.
  struct Framing {
    float size = 0;
    float centerY = 0;
  };
  static Framing FitBetweenBands(float minWidth, float minHeight, float topBand, float bottomBand, int screenWidth,
                                 int screenHeight);

  // The controller on the camera the renderer draws with (the first active one), if it has one.
  static CameraContoller* OfMainCamera(const engine::World* world);

  void GetCloseToObject(engine::Node* obj);
  void Shake();

  bool IsMoveToObject() const { return isMoveToObject; }
  float TargetOrthographicSize() const { return targetOrthographicSize; }

 private:
  engine::Camera* OwnCamera() const;
  void Fit();
  engine::Routine ShakeRoutine(float duration, float angleDeg, engine::Vec2 direction);

  bool isMoveToObject = false;
  float targetOrthographicSize = 0;
  float starrtOrthographicSize = 0;
  float currentProcess = 0;
  float deltaProcess = 0;
  // A close-up has taken the view over: the fit no longer follows the window.
  bool closedIn = false;
  // The screen the fit was made for: a desktop window may change shape while the stage runs.
  int fittedWidth = 0, fittedHeight = 0;
  bool loggedNoHeight = false;
};

}  // namespace rr
