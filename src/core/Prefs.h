#pragma once
// The game's saved preferences and progress, read and written through the
// active key-value store. Without a store, reads give the default and writes
// are dropped. Values are passed on exactly as stored.
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace rr {

class Prefs {
 public:
  // Key names are part of the save format: changing one loses players' data.
  static constexpr const char* LANGUAGE = "Language";
  static constexpr const char* PLAYER_COMMAND = "Player Command";
  static constexpr const char* OPPONENT_COMMAND = "Opponent Command";
  // "{0}" keys are completed with Format(), e.g. with the stage number.
  static constexpr const char* STAGE_STARS = "Stage Stars {0}";
  static constexpr const char* STAGE_BONUS = "Stage Bonus {0}";
  // 1 once the user cleared the stage, with stars or without.
  static constexpr const char* STAGE_CLEARED = "Stage Cleared {0}";
  static constexpr const char* HINT = "Hint {0}";
  static constexpr const char* REVIEW_COUNTER = "ReviewCounter";
  static constexpr const char* REVIEW_NEXT_STAGE_INDEX = "ReviewNextGameIndex";
  static constexpr const char* STAGE_COUNTER = "StageCounter";
  static constexpr const char* IS_VIEWED_DEMO = "IsViewedDemo";

  // How a key's value set while the save could not be read meets the one in the file once it
  // can be: progress (stars, bonuses, hints seen, counters) keeps the larger, a setting the
  // player's latest choice. The one place that knows which key is which.
  static engine::MergeRule MergeRuleFor(const std::string& key);
  // Takes in a save read late (see KeyValueStore::Refresh); true when values may have changed.
  static bool Refresh();

  // Replaces every "{0}" in keyFormat with value.
  static std::string Format(const char* keyFormat, const std::string& value);

  static bool HasKey(const std::string& key);
  // A key that is absent or holds another type reads as the default.
  static int GetInt(const std::string& key, int defaultValue);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  // Stored as the integer 1 or 0; only 1 reads as true.
  static bool GetBool(const std::string& key, bool defaultValue);
  static void SetBool(const std::string& key, bool value);
};

}  // namespace rr
