/*
 * Declares plain records with default values and the settings object that owns lists of them.
 * DataLists takes its GetSettings() from Settings: the first call on a thread makes the provider,
 * which loads the record through the current world's resources, and later calls hand out that same
 * record, or null if none was loaded.
 */
#pragma once
// The content lists: stages in play order, legendary games, team kits, logos and flags.
#include <string>
#include <utility>
#include <vector>

#include "config/Settings.h"
#include "engine/core/Node.h"
#include "core/PlayoffTypes.h"
#include "core/Command.h"

namespace rr {

// One kit of one team. Sprites are named by their sprite names.
struct CommandData {
  // The member has the same name as its type, so the type is written with rr:: to keep the two
  // apart inside the struct.
  rr::Command Command = rr::Command::Grasshoppers;
  rr::FormType FormType = rr::FormType::Light;
  std::string Helmet;
  std::string HelmetGoalkeeper;
  std::string HelmetShadow;
  std::string HelmetShadowGoalkeeper;
  std::string Sweater;
  std::string Print;
  float OtherSkinProbability = 0;
  bool IsHideHeadSkinShadow = false;
  int32_t BodyShadowOpacity = 0;
  static void Reflect(engine::FieldList<CommandData, CommandData>& f);
};

struct CommandLogo {
  rr::Command Command = rr::Command::Grasshoppers;
  std::string Logo;
  static void Reflect(engine::FieldList<CommandLogo, CommandLogo>& f);
};

struct FlagData {
  rr::Command Command = rr::Command::Grasshoppers;
  std::string Flag;
  static void Reflect(engine::FieldList<FlagData, FlagData>& f);
};

// One historic match.
struct LegendaryGame {
  Command Command1 = Command::Grasshoppers;
  FormType Command1FormType = FormType::Light;
  Command Command2 = Command::Bumblebees;
  rr::Tournament Tournament = rr::Tournament::Unknown;
  PlayoffState TournamentState = PlayoffState::Start;
  int32_t Year = 0;
  std::pair<int32_t, int32_t> Score{0, 0};
  static void Reflect(engine::FieldList<LegendaryGame, LegendaryGame>& f);
};

// Declared ahead because the alias below needs the name as a template argument before the class
// exists. The base is therefore instantiated while DataLists is still incomplete.
class DataLists;
using DataListsBase = Settings<CommonSettingsProxy<DataLists>, DataLists>;

class DataLists : public DataListsBase {
  RR_OBJECT(DataLists, DataListsBase)

 public:
  static void Reflect(engine::Fields<DataLists>& f);

  std::vector<engine::Ref<engine::Node>> AttackStages;
  std::vector<LegendaryGame> LegendaryGames;
  // Element type and member share a name, so the rr:: is required here.
  std::vector<rr::CommandData> CommandData;
  std::vector<CommandLogo> CommandLogos;
  std::vector<FlagData> Flags;
};

}  // namespace rr
