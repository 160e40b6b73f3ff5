/*
 * Fills the tables that pair each content field's text name with a member pointer. The four record
 * structs describe themselves to a FieldList, while DataLists describes its five vectors to an
 * engine::Fields table. The quoted names stand apart from the C++ names: renaming a member here
 * leaves its name in the table as it was.
 */
#include "config/DataLists.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void CommandData::Reflect(engine::FieldList<CommandData, CommandData>& f) {
  f.Field("Command", &CommandData::Command)
      .Field("FormType", &CommandData::FormType)
      .Field("Helmet", &CommandData::Helmet)
      .Field("HelmetGoalkeeper", &CommandData::HelmetGoalkeeper)
      .Field("HelmetShadow", &CommandData::HelmetShadow)
      .Field("HelmetShadowGoalkeeper", &CommandData::HelmetShadowGoalkeeper)
      .Field("Sweater", &CommandData::Sweater)
      .Field("Print", &CommandData::Print)
      .Field("OtherSkinProbability", &CommandData::OtherSkinProbability)
      .Field("IsHideHeadSkinShadow", &CommandData::IsHideHeadSkinShadow)
      .Field("BodyShadowOpacity", &CommandData::BodyShadowOpacity);
}

void CommandLogo::Reflect(engine::FieldList<CommandLogo, CommandLogo>& f) {
  f.Field("Command", &CommandLogo::Command).Field("Logo", &CommandLogo::Logo);
}

void FlagData::Reflect(engine::FieldList<FlagData, FlagData>& f) {
  f.Field("Command", &FlagData::Command).Field("Flag", &FlagData::Flag);
}

// Only Command1 has a form field. OtherForm can give the opposite kit for the second side: Light
// is 0, and (0 + 10) % 20 = 10, which is Dark.
void LegendaryGame::Reflect(engine::FieldList<LegendaryGame, LegendaryGame>& f) {
  f.Field("Command1", &LegendaryGame::Command1)
      .Field("Command1FormType", &LegendaryGame::Command1FormType)
      .Field("Command2", &LegendaryGame::Command2)
      .Field("Tournament", &LegendaryGame::Tournament)
      .Field("TournamentState", &LegendaryGame::TournamentState)
      .Field("Year", &LegendaryGame::Year)
      .Field("Score", &LegendaryGame::Score);
}

// Inside this class CommandData names the vector, so &DataLists::CommandData points to the list
// and not to the struct.
void DataLists::Reflect(engine::Fields<DataLists>& f) {
  f.Field("AttackStages", &DataLists::AttackStages)
      .Field("LegendaryGames", &DataLists::LegendaryGames)
      .Field("CommandData", &DataLists::CommandData)
      .Field("CommandLogos", &DataLists::CommandLogos)
      .Field("Flags", &DataLists::Flags);
}

}  // namespace rr
