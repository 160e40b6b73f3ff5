#pragma once
#include <functional>

#include "engine/core/Enum.h"

namespace rr {

RR_ENUM(AppState, Start = 0, MainMenu = 10, Team = 20, Settings = 30, Language = 50, GameModes = 60, Game = 90,
        StageStart = 100, StageStartNext = 110, StageRepeat = 120, StageClear = 130, StageFailed = 140,
        StageDemo = 150, GameLobby = 200, GameForCommand1 = 300, GameForCommand2 = 310, NFTLink = 320,
        StageSelection = 410, GameSelection = 420, Playoffs = 430, PlayoffsRestart = 435, GameInfo = 440)

// The value of each member is the scene's position in the list of scenes.
RR_ENUM(Scene, Start = 0, Game = 1, MainMenu = 2, Settings = 3, Language = 4, Command = 6, GameModes = 7,
        StageSelection = 8, Playoffs = 9, GameSelection = 10, GameInfo = 11)

RR_ENUM(GameType, Unknown = 0, Stages = 10, LegendaryGame = 20, Tournament = 30)

// What a first-time hint explains; its name keys the stored confirmation ("Hint Semafor"), so
// names and values are part of the save and the content.
RR_ENUM(HintTipe, Unknown = 0, Puck = 10, Rotation = 20, PuckRandomAngle = 30, Semafor = 40, IronGate = 50, Teleport = 60,
        Glass = 70, Mover = 80, Spinner = 90)

// Cycle of the stages mode.
RR_ENUM(NewGameType, NewGame = 0, NewGamePlus = 10, NewGamePlusPlus = 20)

}  // namespace rr
