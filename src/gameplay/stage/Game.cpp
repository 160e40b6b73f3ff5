/*
 * Prepares a stage when it wakes and gives the concrete stage game its try display, star count and
 * end poses. Awake creates the random pieces, turns and mirrors the layout outside a demo, settles
 * which glass bonuses stay, fits the row of try icons and starts the first try. ChooseMirroring
 * sets the two movement flags that the mirroring passes and the bonus check read, so it has to run
 * before them. The host, the settings and the registered nodes are looked up when needed, and a
 * missing one leads to a default or to no action.
 */
#include "gameplay/stage/Game.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/SharedRandom.h"
#include "core/StageHost.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/figures/Player.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/obstacles/Teleport.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/stage/PuckIcon.h"
#include "level/IceAd.h"
#include "level/MovementInfo.h"
#include "level/MovingByTrajectory.h"
#include "level/RandomObject.h"
#include "level/RandomRotation.h"
#include "level/Rotation.h"

namespace rr {

constexpr engine::Limits kTries{0, 99};
namespace {

// The tries row's icon on the node, if it is one.
PuckIcon* IconOf(engine::Node* node) { return node ? node->GetComponent<PuckIcon>() : nullptr; }

// The order of the result matters: MoveBonusToMirroredPanes pairs panes by their index in it.
std::vector<Glass*> PanesOf(const engine::Node* glasses) {
  return glasses ? glasses->GetComponentsInChildren<Glass>(true) : std::vector<Glass*>{};
}

// Every point (x, y, z) of a path mover on the node becomes mirror(x, y) with z = 0.
template <class Mirror>
void MirrorTrajectory(engine::Node* node, Mirror mirror) {
  auto* mover = node->GetComponent<MovingByTrajectory>();
  if (!mover) return;
  for (engine::Vec3& p : mover->Trajectory) {
    const engine::Vec2 m = mirror(p.x, p.y);
    p = {m.x, m.y, 0.f};
  }
}

// fmod keeps the sign of its input, so negative results are lifted by a full turn: -90 becomes
// 270, and 450 becomes 90.
float Degrees0To360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

// Does not wrap round at 360, which is enough for the 90 and 270 it is compared with.
bool SameAngle(float a, float b) { return std::fabs(a - b) < 0.01f; }

}  // namespace

StarCountValue::operator int() const {
  // With ThreeStarTryies at 2, tries 1 and 2 give 3 stars (the first is clamped down from 4), try
  // 3 gives 2, try 4 gives 1, and from try 5 on it is 0.
  return std::clamp(std::max(game_.ThreeStarTryies, 1) + 3 - game_.currentTry, 0, 3);
}

void Game::Reflect(engine::Fields<Game>& f) {
  f.Field("PuckTemplate", &Game::PuckTemplate)
      .Field("IsObjectSlowdown", &Game::IsObjectSlowdown)
      .Field("MinTryiesCount", &Game::MinTryiesCount).Range(kTries)
      .Field("ThreeStarTryies", &Game::ThreeStarTryies).Range(kTries)
      .Field("Glasses", &Game::Glasses)
      .Method("Goal", &Game::Goal);
}

int Game::GetStageIndex(const std::string& name) {
  // The casts to unsigned char are needed because isdigit is undefined for negative char values,
  // which non-ASCII names can contain.
  size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  int value = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) value = value * 10 + (name[i] - '0');
  return value;
}

int Game::TryiesCount() const {
  StageHost* gm = StageHost::Find();
  return std::max(MinTryiesCount, gm ? gm->GetTryiesCount() : 0);
}

int Game::CurrentTry() const {
  StageHost* gm = StageHost::Find();
  return gm ? gm->GetCurrentTry(currentTry) : currentTry;
}

// Without a host the answer is no, so the first miss then loses the stage.
bool Game::CanTry() {
  StageHost* gm = StageHost::Find();
  return gm && gm->CanTry(currentTry, TryiesCount());
}

// The record is asked for on each call, so one that turns up later is used from then on. The
// static defaults give the returned reference something lasting to point at.
const AppSettings& Game::StageSettings() {
  static const AppSettings defaults;
  AppSettings* s = AppSettings::GetSettings();
  return s ? *s : defaults;
}

bool Game::IsDemoMode() {
  StageHost* gm = StageHost::Find();
  return gm && gm->PlaysDemo();
}

void Game::PlaySound(const std::string& name) {
  if (Sounds* sounds = Sounds::Instance()) sounds->PlaySound(name, false, 1, 0);
}

void Game::HideAllTrails() {
  if (engine::Node* trails = GameSupport::Find(GameSupport::OBJECT_TRAILS))
    for (engine::Node* trail : trails->Children())
      if (auto* line = trail->GetComponent<ObjectTrail>()) line->Hide();
}

engine::Node* Game::StageObjects() const {
  return GetNode() ? GetNode()->FindChild(GameSupport::OBJECT_OBJECTS) : nullptr;
}

void Game::Awake() {
  CreateRandomObjects();
  // A demo replays recorded shots: the stage must stay as it was recorded.
  if (!IsDemoMode()) {
    SetRandomAngle();
    ChooseMirroring();
    VerticalMovement();
    HozisontalMovement();
  }
  // Has to follow the mirroring: HozisontalMovement moves bonuses between panes, and this call
  // reads IsVerticalMovement and then lets go of Glasses.
  CheckGlasses();
  // Comes before Try, which lights an icon in the row arranged here.
  SetTryies();
  Try();
}

void Game::CreateRandomObjects() {
  if (engine::Node* objects = StageObjects())
    for (RandomObject* spot : objects->GetComponentsInChildren<RandomObject>(true)) spot->CreateObject();
}

void Game::SetRandomAngle() {
  if (engine::Node* objects = StageObjects())
    for (RandomRotation* angle : objects->GetComponentsInChildren<RandomRotation>(true))
      if (angle->IsRandomRotation) angle->Rotation();
}

void Game::ChooseMirroring() {
  // A forced mirroring draws no random values and may repeat the previous one. It is still stored,
  // so a later random draw avoids it.
  if (ForcedMovementStatus) {
    const rr::GameMovementStatus forced = *ForcedMovementStatus;
    IsHorizontalMovement = forced == rr::GameMovementStatus::HorYesVerNo || forced == rr::GameMovementStatus::HorYesVerYes;
    IsVerticalMovement = forced == rr::GameMovementStatus::HorNoVerYes || forced == rr::GameMovementStatus::HorYesVerYes;
    GameMovementStatus = forced;
    return;
  }
  rr::GameMovementStatus status;
  // Draws both flags again until the pair differs from the previous stage's. Three of the four
  // pairs are acceptable, so about one round in four is repeated, and the number of values taken
  // from SharedRandom varies.
  do {
    IsHorizontalMovement = SharedRandom::Value01() > 0.5f;
    IsVerticalMovement = SharedRandom::Value01() > 0.5f;
    status = IsHorizontalMovement && IsVerticalMovement ? rr::GameMovementStatus::HorYesVerYes
             : IsHorizontalMovement                     ? rr::GameMovementStatus::HorYesVerNo
             : IsVerticalMovement                       ? rr::GameMovementStatus::HorNoVerYes
                                                        : rr::GameMovementStatus::HorNoVerNo;
  } while (status == GameMovementStatus);
  GameMovementStatus = status;
}

// Reflects the stage's pieces across the x axis: a piece at (2, 3) goes to (2, -3) and an angle of
// 30 becomes -30. MovementInfo lets a piece opt out entirely or keep only its position.
void Game::VerticalMovement() {
  engine::Node* objects = StageObjects();
  if (!IsVerticalMovement || !objects) return;
  for (engine::Node* child : objects->Children()) {
    const auto* info = child->GetComponent<MovementInfo>();
    if (info && info->IsIgnoreVertical) continue;
    // Only pieces that ask for it have their shape flipped; the others are just moved and turned.
    if (info && info->FlipVertical) {
      engine::Vec3 s = child->LocalScale();
      child->SetLocalScale({s.x, -s.y, 0});
    }
    if (!info || !info->IsIgnoreVerticalPosition) {
      engine::Vec3 p = child->Position();
      child->SetPosition({p.x, -p.y, 0});
    }
    const float z = child->LocalRotation();
    if (!child->GetComponentInChildren<Teleport>(true)) {
      child->SetRotation(-z);
    } else {
      // A teleport's exit direction follows its angle; only the vertical exits swap.
      const float a = Degrees0To360(z);
      // The angle is normalised first, so a teleport stored at -90 counts as 270 and turns to 90.
      // One at 0 or 45 keeps its angle.
      if (SameAngle(a, 90)) child->SetRotation(270);
      else if (SameAngle(a, 270)) child->SetRotation(90);
      else child->SetLocalRotation(z);
    }
    // The path is stored apart from the node's position, so it needs its own reflection: a point
    // (1, 2) becomes (1, -2).
    MirrorTrajectory(child, [](float x, float y) { return engine::Vec2{x, -y}; });
  }
}

void Game::HozisontalMovement() {
  engine::Node* objects = StageObjects();
  // A missing Objects node does not end the method here, because the camera and the glass panes
  // are handled without it.
  if (!IsHorizontalMovement) return;
  if (objects)
    for (engine::Node* child : objects->Children()) {
      engine::Vec3 p = child->Position();
      child->SetPosition({-p.x, p.y, 0});
      // A figure's print is turned back here, so after the flip below it still reads right.
      for (Player* figure : child->GetComponentsInChildren<Player>(true))
        if (engine::SpriteRenderer* print = figure->Print.Get(); print && !print->Sprite.empty())
          if (engine::Node* holder = print->GetNode()->Parent()) {
            // Two negations cancel out: a holder at x scale 1 becomes -1 here, and the parent's
            // flip to -1 brings the print back to 1 overall.
            engine::Vec3 s = holder->LocalScale();
            holder->SetLocalScale({-s.x, s.y, s.z});
          }
      // Negating the angle and the x scale together gives a true mirror image, since a reflection
      // reverses the sense of rotation. A piece with an IceAd only changes place, so the ad is not
      // shown reversed.
      if (child->GetComponentsInChildren<IceAd>(true).empty()) {
        child->SetRotation(-child->LocalRotation());
        engine::Vec3 s = child->LocalScale();
        child->SetLocalScale({-s.x, s.y, 0});
      }
      MirrorTrajectory(child, [](float x, float y) { return engine::Vec2{-x, y}; });
    }
  // The camera's framing of a stage is authored for the right half.
  if (engine::World* world = GetWorld())
    if (auto* camera = world->FindObjectOfType<engine::Camera>(false)) {
      engine::Node* view = camera->GetNode();
      engine::Vec3 p = view->Position();
      view->SetPosition({std::fabs(p.x), p.y, p.z});
    }
  MoveBonusToMirroredPanes();
}

void Game::MoveBonusToMirroredPanes() {
  std::vector<Glass*> panes = PanesOf(Glasses.Get());
  const size_t count = panes.size();
  if (count < 2) return;
  // Pane i is paired with pane count - 1 - i: of five panes, 0 goes with 4, 1 with 3, and the
  // middle one stays. Scanning just the first half keeps a bonus that was moved across from being
  // moved back.
  for (size_t i = 0; i < count / 2; ++i) {
    if (!panes[i]->HasBonus) continue;
    const BonusPosition position = panes[i]->BonusPosition;
    panes[i]->HideBonus();
    panes[count - 1 - i]->ShowBonus(position);
  }
}

void Game::CheckGlasses() {
  StageHost* gm = StageHost::Find();
  // Stays true outside the Stages game type, so there the panes lose their bonuses whatever their
  // position setting.
  bool withdrawn = true;
  if (gm && gm->GetGameType() == GameType::Stages) {
    const AppSettings& s = StageSettings();
    const int stored = gm->GetStarCount();
    const float offered = stored == 3   ? s.BonusThreeStarProbability
                          : stored == 2 ? s.BonusTwoStarProbability
                                        : s.BonusOneStarProbability;
    // One draw decides for all panes together. With a probability of 0.3, a draw of 0.5 withdraws
    // the bonuses and a draw of 0.2 leaves them to the position check below.
    withdrawn = SharedRandom::Value01() > offered;
  }
  for (Glass* pane : PanesOf(Glasses.Get())) {
    if (!pane->HasBonus) continue;
    const BonusPosition position = pane->BonusPosition;
    // A bonus marked Both passes either way; the other two kinds survive only in the vertical
    // mirroring they name.
    if (withdrawn || (position == BonusPosition::OnVerticalMovement && !IsVerticalMovement) ||
        (position == BonusPosition::NonVerticalMovement && IsVerticalMovement))
      pane->HideBonus();
  }
  Glasses.Reset();
}

void Game::SetTryies() {
  engine::Node* tryes = GameSupport::Find(GameSupport::OBJECT_TRYIES);
  if (!tryes) return;
  StageHost* gm = StageHost::Find();
  if (!gm || gm->CurrentChallenge() == Challenge::NoNumberOfTries) {
    // Without a try limit there is nothing to count down, and ShowCurrentTry returns early when it
    // finds no row.
    if (engine::World* w = tryes->GetWorld()) w->Destroy(tryes);
    return;
  }
  std::vector<engine::Node*> icons = tryes->Children();
  const int n = static_cast<int>(icons.size());
  const int tries = TryiesCount();
  // The granted tries fill the row from its end: with five icons and three tries, icons 2, 3 and 4
  // are active. If there are more tries than icons, the whole row is shown.
  for (int i = 0; i < n; ++i) icons[i]->SetActive(i >= n - tries);
}

void Game::ShowJoysticks(bool isShow) {
  if (engine::Node* joysticks = GameSupport::Find(GameSupport::OBJECT_JOYSTICKS))
    for (engine::Node* joystick : joysticks->Children()) joystick->SetActive(isShow);
}

void Game::ShowCurrentTry() { ShowCurrentTry(CurrentTry()); }

void Game::ShowLastTry() { ShowCurrentTry(CurrentTry() + 1); }

void Game::ShowCurrentTry(int t) {
  engine::Node* tryes = GameSupport::Find(GameSupport::OBJECT_TRYIES);
  if (!tryes) return;
  std::vector<engine::Node*> icons = tryes->Children();
  const int n = static_cast<int>(icons.size());
  if (n == 0) return;
  const int tries = TryiesCount();
  // Maps try t to its icon in the end-aligned row. With five icons and three tries, try 1 gives 2
  // and try 3 gives 4. Try 4, asked for after a loss, gives 5, which is outside the row, so the
  // last icon is used instead.
  const int k = n + t - tries - 1;
  if (PuckIcon* icon = IconOf(k >= 0 && k < n ? icons[k] : icons.back())) icon->Blink(true);
  if (t < 2) return;
  // The same index as k, so the icons before it stand for tries already used. Past the end of the
  // row the method returns and leaves those icons as the previous call set them.
  const int m = n - tries - 1 + t;
  if (m < 0 || m >= n) return;
  for (int j = 0; j < m; ++j)
    if (icons[j]->ActiveSelf()) {
      if (PuckIcon* icon = IconOf(icons[j])) {
        icon->Blink(false);
        icon->SetOpacity();
      }
    }
}

// Gives each figure found its pose by side, then halts its path so it does not travel on while the
// result shows.
void Game::ShowVictory(CommandType commandType) {
  engine::Node* objects = StageObjects();
  if (!objects) return;
  for (Player* figure : objects->GetComponentsInChildren<Player>()) {
    if (figure->CommandType == commandType) figure->Victory();
    else figure->Losing();
    engine::Node* node = figure->GetNode();
    if (auto* mover = node->GetComponent<MovingByTrajectory>()) mover->Stop();
    if (auto* rotation = node->GetComponent<Rotation>()) {
      // ToZero comes before enabling, so a Rotation that was switched off starts up with that
      // request already in place.
      rotation->ToZero();
      rotation->SetEnabled(true);
    }
  }
}

}  // namespace rr
