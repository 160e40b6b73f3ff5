#pragma once
// The stages mode: the settings' stage list played in order, three cycles of falling tries,
// stars and the bonus kept for each stage.
#include "flow/GameMode.h"

namespace rr {

class StagesMode : public GameMode {
 public:
  using GameMode::GameMode;

  void BeginGame(int counter) override;
  void NextStage() override;
  std::vector<engine::Node*> SetUpStage(AppState requested) override;
  engine::Node* StageEnded(bool cleared) override;
  int GetTryiesCount() const override;
  bool CanTry(int currentTry, int tryiesCount) override;
  const char* PauseButtons() const override;
  AppState Lobby() const override { return AppState::StageSelection; }

  NewGameType GetNewGameType() const { return newGameType; }
  // A fresh start of the stages: every listed stage's stars and bonus and the count of stages
  // played go back to none; teams, language, hints and everything else stay.
  void ResetProgress();

 private:
  // The clear's title and next step: a demo grants nothing, a clear without a star says so.
  void SayWhatTheClearGrants(engine::Node* dialog) const;
  void CountStars(engine::Node* dialog, int stageNumber);
  void CountBonus(engine::Node* dialog, int stageNumber);

  NewGameType newGameType = NewGameType::NewGame;
};

}  // namespace rr
