/*
 * Fits an orthographic camera to the rink, then lets a close-up or a shake take it over. Start and
 * later window changes go through Fit, which turns the minimum sizes and interface bands into a
 * camera size and height. GetCloseToObject stops that refitting, hands the glide to the
 * MovingByTrajectory on the same node and leaves the zoom to FixedUpdate, which advances it by
 * physics steps. The shake runs as a routine by frames and touches rotation alone, so it can
 * overlap the other two.
 */
#include "gameplay/camera/CameraContoller.h"

#include <algorithm>
#include <cmath>

#include "core/GameSupport.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Canvas.h"
#include "level/MovingByTrajectory.h"

namespace rr {

void CameraContoller::Reflect(engine::Fields<CameraContoller>& f) {
  f.Field("MinWidth", &CameraContoller::MinWidth)
      .Field("MinHeight", &CameraContoller::MinHeight, engine::kFieldPositive)
      .Field("HudBand", &CameraContoller::HudBand)
      .Field("HudBandBottom", &CameraContoller::HudBandBottom)
      .Field("GetCloseTime", &CameraContoller::GetCloseTime, engine::kFieldPositive)
      .Field("PlayerReferenceHeight", &CameraContoller::PlayerReferenceHeight, engine::kFieldPositive)
      .Field("ShakeDuration", &CameraContoller::ShakeDuration)
      .Field("ShakeAngleDeg", &CameraContoller::ShakeAngleDeg)
      .Field("ShakeDirection", &CameraContoller::ShakeDirection)
      .Field("CloseUpScreenPoint", &CameraContoller::CloseUpScreenPoint)
      .Method("Shake", &CameraContoller::Shake);
}

// Compares aspect ratios to see which side limits the view. For 9 x 16 units on a 1080 x 2400
// screen, r is 0.45 and m is 0.5625, so the size grows from 8 to 1.25 * 8 = 10: 20 units high and
// 9 wide.
float CameraContoller::FitSize(float minWidth, float minHeight, int screenWidth, int screenHeight) {
  // Without a usable screen or height the ratios below would divide by zero, so half the height is
  // returned as it is.
  if (screenWidth <= 0 || screenHeight <= 0 || minHeight <= 0) return minHeight * 0.5f;
  const float r = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  const float m = minWidth / minHeight;
  return r >= m ? minHeight * 0.5f : (m / r) * minHeight * 0.5f;
}

// Works in screen pixels first and converts to world units last. Take 8 x 10 units on a 1000 x
// 2000 screen with bands that come to 200 pixels above and 400 below: 1400 pixels stay free, the
// scale is min(125, 140) = 125 pixels per unit, and the rink's top lands at 200 + (1400 - 1250) /
// 2 = 275. The result is size 1000 / 125 = 8 and centerY 5 - 725 / 125 = -0.8, a camera slightly
// below the rink so that the rink appears higher.
CameraContoller::Framing CameraContoller::FitBetweenBands(float minWidth, float minHeight, float topBand,
                                                          float bottomBand, int screenWidth, int screenHeight) {
  const bool bands = topBand > 0 || bottomBand > 0;
  // Without a band the rink is centred on the camera; the other tests keep the divisions below
  // away from zero.
  if (!bands || screenWidth <= 0 || screenHeight <= 0 || minWidth <= 0 || minHeight <= 0)
    return {FitSize(minWidth, minHeight, screenWidth, screenHeight), 0};
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const engine::Viewport area = engine::FitAspect(screenWidth, screenHeight);
  // Bands are given in canvas pixels, so they scale with the height of the fitted interface area,
  // not with that of the whole screen.
  const float canvasScale = area.h / static_cast<float>(engine::kCanvasHeight);
  // Screen y, down; each band at most a quarter of the screen, so the rink always shows.
  const float top = std::min(area.y + std::max(0.f, topBand) * canvasScale, h * 0.25f);
  // The band starts at the lower edge of the interface area, so the margin beneath that area
  // counts towards it.
  const float bottom = std::min(h - (area.y + area.h) + std::max(0.f, bottomBand) * canvasScale, h * 0.25f);
  const float free = h - top - bottom;
  // The tighter direction decides the scale, so both minimum sizes fit into the free space.
  const float pixelsPerUnit = std::min(w / minWidth, free / minHeight);
  const float rinkTop = top + (free - minHeight * pixelsPerUnit) * 0.5f;
  // The world height at the rink's top edge is minHeight / 2; the screen's middle is the camera.
  return {h * 0.5f / pixelsPerUnit, minHeight * 0.5f - (h * 0.5f - rinkTop) / pixelsPerUnit};
}

// Gives null for a missing world, a world without an active camera, or a camera whose node has no
// controller.
CameraContoller* CameraContoller::OfMainCamera(const engine::World* world) {
  auto* camera = world ? world->FindObjectOfType<engine::Camera>(false) : nullptr;
  return camera ? camera->GetComponent<CameraContoller>() : nullptr;
}

engine::Camera* CameraContoller::OwnCamera() const { return GetComponent<engine::Camera>(); }

void CameraContoller::Start() { Fit(); }

void CameraContoller::Fit() {
  engine::Camera* camera = OwnCamera();
  engine::World* world = GetWorld();
  if (!camera || !world) return;
  // Stored before the MinHeight test, so that LateUpdate sees the size as handled even when the
  // view is left alone and does not call again each frame.
  fittedWidth = world->ScreenWidth();
  fittedHeight = world->ScreenHeight();
  // Written as a negated comparison so that a NaN height also counts as unset.
  if (!(MinHeight > 0)) {
    // Content that leaves MinHeight out keeps the camera's own size; said once, here.
    if (fittedWidth > 0 && !loggedNoHeight) {
      loggedNoHeight = true;
      engine::LogWarning("CameraContoller '" + GetNode()->Path() + "' has no MinHeight: the view keeps its size");
    }
    return;
  }
  const Framing framing = FitBetweenBands(MinWidth, MinHeight, HudBand, HudBandBottom, fittedWidth, fittedHeight);
  camera->OrthographicSize = framing.size;
  // Height is written just when a band is in use; otherwise the node keeps the position its
  // content gave it. x and z are kept in both cases.
  if (HudBand > 0 || HudBandBottom > 0) {
    engine::Vec3 at = GetNode()->LocalPosition();
    at.y = framing.centerY;
    GetNode()->SetLocalPosition(at);
  }
}

void CameraContoller::LateUpdate() {
  // A desktop window changed shape: fit again, unless a close-up has taken the view over.
  engine::World* world = GetWorld();
  // Refitting after a close-up has begun would overwrite the size that the zoom is changing and
  // the height that the glide is changing.
  if (!world || closedIn) return;
  if (world->ScreenWidth() != fittedWidth || world->ScreenHeight() != fittedHeight) Fit();
}

// Computes the final zoom first, because the glide's end point depends on how much of the world
// the zoomed view shows. Without a canvas or with an unusable size the target stays at the present
// size, and the camera glides without zooming.
void CameraContoller::GetCloseToObject(engine::Node* obj) {
  engine::Camera* camera = OwnCamera();
  engine::World* world = GetWorld();
  auto* mover = GetComponent<MovingByTrajectory>();
  if (!obj || !mover || !camera || !world) return;
  // Set after the checks, so a call that cannot start a close-up leaves the window fit working.
  closedIn = true;
  const float size = camera->OrthographicSize;
  float target = size;
  auto* canvas = GameSupport::Find<engine::Canvas>(GameSupport::OBJECT_CANVAS);
  const int w = world->ScreenWidth(), h = world->ScreenHeight();
  const float scale = canvas ? canvas->ScaleFor(engine::FitAspect(w, h)) : 0;
  const bool zoom = canvas && scale > 0 && h > 0 && PlayerReferenceHeight > 0 && GetCloseTime > 0;
  if (zoom) {
    // h / scale is the screen height in canvas pixels. With size 8, a canvas height of 1600 and a
    // reference height of 0.3, the target is 2 * 8 * 100 / 480 = 3.33; the view is then 6.67 units
    // high and a 2-unit figure fills 0.3 of it.
    target = PLAYER_SIZE_IN_UNITS * size * REFERENCE_PIXELS_PER_UNIT /
             (PlayerReferenceHeight * static_cast<float>(h) / scale);
  }
  // The glide: one leg, relative to the camera, taking GetCloseTime, that puts the node where
  // CloseUpScreenPoint asks in the view the zoom ends with.
  const engine::Vec3 from = GetNode()->Position();
  const engine::Vec3 at = obj->Position();
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1;
  // Turns a fraction of the view into world units from its middle. With a target of 4 and a point
  // of (0.5, 0.75), offsetY is 0.25 * 2 * 4 = 2: the camera stops 2 units below the node, which
  // then shows three quarters of the way up. The width needs the aspect as well, since the size
  // measures height.
  const float offsetX = (CloseUpScreenPoint.x - 0.5f) * 2 * target * aspect;
  const float offsetY = (CloseUpScreenPoint.y - 0.5f) * 2 * target;
  mover->Speed = 0;
  mover->Trajectory = {{at.x - offsetX - from.x, at.y - offsetY - from.y, GetCloseTime}};
  mover->Move();
  if (!zoom) return;
  targetOrthographicSize = target;
  starrtOrthographicSize = size;
  // Progress per physics step: a step of 0.02 s and a GetCloseTime of 1 s give 0.02, so the zoom
  // spans fifty steps, about as long as the glide.
  deltaProcess = world->Time().fixedDeltaTime / GetCloseTime;
  isMoveToObject = true;
}

void CameraContoller::FixedUpdate() {
  engine::Camera* camera = OwnCamera();
  if (!isMoveToObject || !camera) return;
  // The size is set before the progress advances, so the first step still shows the starting size.
  // The clamp keeps an accumulated sum above 1 from zooming past the target.
  camera->OrthographicSize = starrtOrthographicSize +
                             std::clamp(currentProcess, 0.f, 1.f) * (targetOrthographicSize - starrtOrthographicSize);
  currentProcess += deltaProcess;
  if (std::fabs(camera->OrthographicSize - targetOrthographicSize) <= ZOOM_TOLERANCE) isMoveToObject = false;
}

// The settings are passed by value, so changing the fields during a shake affects the next one,
// not the one running.
void CameraContoller::Shake() { StartRoutine(ShakeRoutine(ShakeDuration, ShakeAngleDeg, ShakeDirection)); }

engine::Routine CameraContoller::ShakeRoutine(float duration, float angleDeg, engine::Vec2 direction) {
  float elapsed = 0;
  // The starting angles are kept to be put back at the end; the roll (z) also stays in force
  // during the tilt.
  const engine::Vec3 saved = GetNode()->LocalEuler();
  const float half = duration * 0.5f;
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // A direction of almost zero length becomes (0, 0), which gives no tilt instead of a division by
  // zero.
  const engine::Vec2 dir = length > 1e-5f ? engine::Vec2{direction.x / length, direction.y / length} : engine::Vec2{};
  while (elapsed < duration) {
    // Rises to 1 at half time and falls back: for 0.4 s, t is 0.5 at 0.1 s, 1 at 0.2 s and 0.5 at
    // 0.3 s.
    float t = half > 0 ? (elapsed < half ? elapsed / half : (duration - elapsed) / half) : 0;
    t = std::clamp(t, 0.f, 1.f);
    const float k = std::tan(angleDeg * t * engine::kDegToRad);
    // Turn the forward axis (0, 0, 1) onto (dir.x k, dir.y k, 1): yaw about y, then pitch about x.
    const engine::Vec3 v{dir.x * k, dir.y * k, 1};
    const float norm = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Pitch is negated because a positive turn about x lowers the forward axis. At full tilt with
    // 5 degrees, direction (0, 1) gives pitch -5 and yaw 0, while (1, 0) gives pitch 0 and yaw 5.
    const float pitch = -std::asin(v.y / norm) / engine::kDegToRad;
    const float yaw = std::atan2(v.x, v.z) / engine::kDegToRad;
    GetNode()->SetLocalEuler({pitch, yaw, saved.z});
    co_await engine::NextFrame{};
    // Without a world there is no frame time, so the whole duration is added and the loop ends.
    elapsed += GetWorld() ? GetWorld()->Time().deltaTime : duration;
  }
  // Frame times rarely land exactly on the end, so the last tilt is replaced by the saved angles.
  GetNode()->SetLocalEuler(saved);
}

}  // namespace rr
