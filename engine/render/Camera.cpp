/*
 * Turns a camera node's position and angles into an affine map from world to pixels, and back
 * again for a chosen z plane. ViewFor builds the map for one viewport and Unproject inverts it.
 * The projection is orthographic, so depth never changes an object's size. A camera is in the draw
 * list only while it is enabled.
 */
#include "engine/render/Camera.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/render/DrawList.h"

namespace engine {

void Camera::Reflect(Fields<Camera>& f) {
  f.Field("OrthographicSize", &Camera::OrthographicSize).Field("BackgroundColor", &Camera::BackgroundColor);
}

void Camera::OnEnable() { DrawList::Add(this, DrawKind::Camera); }
void Camera::OnDisable() { DrawList::Remove(this); }

namespace {
struct Mat3 {
  float a[3][3];
  Mat3 operator*(const Mat3& o) const {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.a[i][j] = a[i][0] * o.a[0][j] + a[i][1] * o.a[1][j] + a[i][2] * o.a[2][j];
    return r;
  }
};

Mat3 RotX(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Mat3 RotY(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat3 RotZ(float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
}  // namespace

CameraView Camera::ViewFor(const Viewport& vp) const {
  CameraView view;
  Node* node = GetNode();
  Vec3 position = node ? node->Position() : Vec3{};
  Vec3 euler = node ? node->LocalEuler() : Vec3{};
  // Under a parent only the roll is replaced by the node's Rotation(); pitch and yaw stay local.
  if (node && node->Parent()) euler.z = node->Rotation();
  // Roll first, then pitch, then yaw; the view is the inverse (transpose) of that rotation.
  Mat3 r = RotY(euler.y) * RotX(euler.x) * RotZ(euler.z);
  // The floor keeps a zero or negative size from dividing by zero or flipping the picture.
  const float size = OrthographicSize > 1e-4f ? OrthographicSize : 1e-4f;
  // The size is half the visible height: 5 in a viewport 1920 high gives 192 pixels per unit.
  const float ppu = vp.h / (2 * size);
  view.pixelsPerUnit = ppu;
  const Vec2 c = vp.Center();
  // view = R^T (p - position); screen x = cx + view.x * ppu, screen y = cy - view.y * ppu.
  for (int j = 0; j < 3; ++j) {
    // Reading r by column gives the transpose. The second row is negated because screen y grows
    // downwards.
    view.m[0][j] = r.a[j][0] * ppu;
    view.m[1][j] = -r.a[j][1] * ppu;
  }
  const float p[3] = {position.x, position.y, position.z};
  view.t[0] = c.x - (view.m[0][0] * p[0] + view.m[0][1] * p[1] + view.m[0][2] * p[2]);
  view.t[1] = c.y - (view.m[1][0] * p[0] + view.m[1][1] * p[1] + view.m[1][2] * p[2]);
  return view;
}

// Takes the offset and the plane's z share away, then solves the remaining two equations by
// Cramer's rule. Unrotated at the origin, with 192 pixels per unit and centre 540,960, the point
// 732,960 gives 1,0. A determinant near zero means the plane is seen edge-on and has no single
// answer, so the result is 0,0.
Vec2 CameraView::Unproject(Vec2 screen, float planeZ) const {
  const float bx = screen.x - t[0] - m[0][2] * planeZ;
  const float by = screen.y - t[1] - m[1][2] * planeZ;
  const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  if (std::abs(det) < 1e-12f) return {};
  return {(bx * m[1][1] - by * m[0][1]) / det, (m[0][0] * by - m[1][0] * bx) / det};
}

}  // namespace engine
