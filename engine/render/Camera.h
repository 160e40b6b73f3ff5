#pragma once
// The view onto the rink: orthographic, looking along +z from its node's position.
// OrthographicSize is half the visible height in world units. The node's Euler x/y tilt the
// camera in 3D (a shake), so the plane of play, some distance in front, slides and foreshortens.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Viewport.h"

namespace engine {

// World point -> output pixel for one frame: screen = M * (x, y, z) + T.
struct CameraView {
  float m[2][3] = {{1, 0, 0}, {0, -1, 0}};
  float t[2] = {0, 0};
  float pixelsPerUnit = 1;

  Vec2 Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t[0],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t[1]};
  }
  // The world point on the plane z = planeZ that lands on this pixel.
  Vec2 Unproject(Vec2 screen, float planeZ = 0) const;
};

class Camera : public Component {
  RR_OBJECT(Camera, Component)

 public:
  static void Reflect(Fields<Camera>& f);
  void OnEnable() override;
  void OnDisable() override;

  float OrthographicSize = 8;  // the portrait rink is 16 units tall
  Color BackgroundColor{0.08f, 0.1f, 0.14f, 1};

  CameraView ViewFor(const Viewport& viewport) const;
  Vec2 WorldToScreen(Vec3 world, const Viewport& viewport) const { return ViewFor(viewport).Apply(world); }
  Vec2 ScreenToWorld(Vec2 screen, const Viewport& viewport, float planeZ = 0) const {
    return ViewFor(viewport).Unproject(screen, planeZ);
  }
};

}  // namespace engine
