#include "gameplay/Player.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void Player::Reflect(engine::Fields<Player>& f) {
  f.Field("CommandType", &Player::CommandType)
      .Field("IsGoalkeeper", &Player::IsGoalkeeper)
      .Field("Amotion", &Player::Amotion)
      .Method("Backswing", &Player::Backswing)
      .Method("Hit", &Player::Hit)
      .Method("StickBack", &Player::StickBack)
      .Method("Victory", &Player::Victory)
      .Method("Losing", &Player::Losing);
}

void Player::Backswing() { ++BackswingCount; }
void Player::Hit() { ++HitCount; }
void Player::StickBack() { ++StickBackCount; }
void Player::Victory() { Mood = AmotionType::Victory; }
void Player::Losing() { Mood = AmotionType::Losing; }

}  // namespace rr
