#pragma once
// Keeps an interface rectangle over a point of the rink. Whoever creates the node places it at a
// world position (the puck puts its joystick where the puck is); every frame that point is taken
// through the main camera onto the canvas, so the control stays under the finger that reaches
// for the puck whatever the camera does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace rr {

class WorldAnchor : public engine::Component {
  RR_OBJECT(WorldAnchor, engine::Component)

 public:
  static void Reflect(engine::Fields<WorldAnchor>& f);

  // Canvas point of a world point seen through a camera on a screen of this pixel size (canvas
  // units, y up): the camera sees the whole screen, the canvas its 9:16 area.
  static engine::Vec2 CanvasPointOf(const engine::Camera& camera, engine::Vec3 world, int screenWidth = 1080,
                                    int screenHeight = 1920);
  // And back: the point of the plane of play under a canvas point.
  static engine::Vec2 WorldPointOf(const engine::Camera& camera, engine::Vec2 canvasPoint, int screenWidth = 1080,
                                   int screenHeight = 1920);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  // Moves the rectangle's pivot onto the world point now.
  void Place();
};

}  // namespace rr
