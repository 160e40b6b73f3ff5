#pragma once
// The stage game: one per created stage template. It holds what every stage shares — how the
// stage is prepared, how many tries it grants and how they show, what the current try is
// worth and how the figures take the end — and leaves running the tries and the goal to its
// concrete kind (Attack); it is never a component of its own.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Node.h"
#include "gameplay/puck/Puck.h"
#include "core/Command.h"
#include "level/IStageDressing.h"

namespace rr {

RR_ENUM(StageComplexity, Unknown = 0, Easy100 = 100, Normal200 = 200, Hard300 = 300)
RR_ENUM(GameMovementStatus, HorNoVerNo = 0, HorYesVerNo = 10, HorNoVerYes = 20, HorYesVerYes = 30)
// In which mirroring a glass pane's bonus is valid.
RR_ENUM(BonusPosition, Both = 0, NonVerticalMovement = 10, OnVerticalMovement = 20)

class AppSettings;
class Game;

// The stars the current try is worth, read like a value: computed on every read.
class StarCountValue {
 public:
  explicit StarCountValue(const Game& game) : game_(game) {}
  StarCountValue(const StarCountValue&) = delete;
  StarCountValue& operator=(const StarCountValue&) = delete;
  operator int() const;

 private:
  const Game& game_;
};

class Game : public Singleton<Game>, public IStageDressing {
  RR_OBJECT(Game, Singleton<Game>)

 public:
  static void Reflect(engine::Fields<Game>& f);

  // The stage number in a template's name: its first run of digits, or 0.
  static int GetStageIndex(const std::string& name);

  // Mirroring chosen for the previous stage of this run: the next stage never repeats it.
  inline static thread_local rr::GameMovementStatus GameMovementStatus = rr::GameMovementStatus::HorNoVerNo;
  // A tool proving a stage (the solver) plays it in the mirroring it chooses; none: drawn as usual.
  inline static thread_local std::optional<rr::GameMovementStatus> ForcedMovementStatus;

  // Authored per stage.
  engine::Ref<Puck> PuckTemplate;
  bool IsObjectSlowdown = false;
  int32_t MinTryiesCount = 0;
  int32_t ThreeStarTryies = 1;  // below 1 counts as 1
  engine::Ref<engine::Node> Glasses;

  // State of the stage; others only read it.
  bool IsGoal = false;
  bool IsHorizontalMovement = false;
  bool IsVerticalMovement = false;

  // Never below the stage's own minimum, whatever the mode grants.
  int TryiesCount() const;
  // The try to show: the stage's own count, or the series' in a legendary game.
  int CurrentTry() const;
  // max(ThreeStarTryies, 1) + 3 - tries started, within 0..3.
  const StarCountValue StarCount{*this};

  // Called by the goal line when a puck enters it; only the first goal counts.
  virtual void Goal() = 0;

  // Prepares the stage and starts the first try.
  void Awake() override;

  // A demo of a stage that asks for it runs its movers at half speed; a demo keeps the
  // authored arrangement of the random pieces, the one its shots were recorded on.
  bool IsObjectSlowdownActive() const override { return IsObjectSlowdown && IsDemoMode(); }
  bool IsArrangementFixed() const override { return IsDemoMode(); }

 protected:
  // One try; the concrete stage game runs it.
  virtual void Try() = 0;
  // Whether another try may follow a missed one.
  virtual bool CanTry();

  void CreateRandomObjects();
  void SetRandomAngle();
  void VerticalMovement();
  void HozisontalMovement();
  void CheckGlasses();
  void SetTryies();
  void ShowJoysticks(bool isShow);
  void ShowCurrentTry();
  void ShowCurrentTry(int currentTry);
  void ShowLastTry();
  void ShowVictory(CommandType commandType);

  // Helpers shared with the concrete stage game.
  static bool IsDemoMode();
  // The settings record, or its defaults when there is none.
  static const AppSettings& StageSettings();
  static void PlaySound(const std::string& name);
  static void HideAllTrails();
  // The stage's own "Objects" node (not the registered one), or none.
  engine::Node* StageObjects() const;

  engine::Ref<Puck> puck;
  int32_t currentTry = 0;

 private:
  friend class StarCountValue;
  void ChooseMirroring();
  void MoveBonusToMirroredPanes();
};

}  // namespace rr
