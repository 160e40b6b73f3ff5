#pragma once
// What a stage needs of whoever runs it: whether it is a demo, the hints, the challenge, the try
// and star rules, and where its outcome goes. The application controller implements it; the stage
// pieces find it here and never include the controller.
#include <functional>

#include "core/AppTypes.h"
#include "core/Command.h"
#include "core/PlayoffTypes.h"
#include "engine/core/Routine.h"

namespace rr {

class StageHost {
 public:
  virtual ~StageHost() = default;

  // The host of the world running on this thread: found among its loaded objects on first use
  // and kept while it lives. None (tools, tests of lone pieces) means a stage played alone.
  static StageHost* Find();
  // Waits seconds of game time, then runs the action if a host is still there.
  static engine::Routine After(float seconds, std::function<void()> action);

  virtual bool PlaysDemo() const = 0;
  // The first-time explanation of a kind of obstacle or control (the host decides whether).
  virtual void ShowHint(HintTipe hint) = 0;
  virtual rr::Challenge CurrentChallenge() const = 0;
  virtual GameType GetGameType() const = 0;
  virtual int GetTryiesCount() const = 0;
  virtual int GetCurrentTry(int currentTry) const = 0;
  virtual bool CanTry(int currentTry, int tryiesCount) = 0;
  virtual CommandType GetWinner(CommandType commandType) const = 0;
  virtual int GetStarCount() const = 0;
  virtual void FindBonus() = 0;
  // The stage is won (StageClear) or lost (StageFailed).
  virtual void EndStage(AppState outcome) = 0;
};

}  // namespace rr
