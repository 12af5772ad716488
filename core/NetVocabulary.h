// Every name that crosses the network: player and room property keys, remote-call names, the
// fixed network ids of locally created objects, teams, modes and statuses. Peers depend on
// them character for character.
#pragma once

namespace net {

// Player properties.
inline constexpr const char* Team = "Team";
inline constexpr const char* PlayerHP = "PlayerHP";
inline constexpr const char* Kills = "Kills";
inline constexpr const char* Deaths = "Deaths";
inline constexpr const char* Ping = "Ping";

// Room properties set when the room is created (also shown in the lobby).
inline constexpr const char* MapName = "MapName";
inline constexpr const char* GameMode = "GameMode";
inline constexpr const char* SpecMode = "SpecMode";
inline constexpr const char* RoundDuration = "RoundDuration";
inline constexpr const char* KillLimit = "KillLimit";

// Room properties written during the match.
inline constexpr const char* ReferenceTime = "ReferenceTime";
inline constexpr const char* GameStatus = "GameStatus";
inline constexpr const char* TeamAScore = "TeamAScore";
inline constexpr const char* TeamBScore = "TeamBScore";
inline constexpr const char* TeamANormalScore = "TeamANormalScore";
inline constexpr const char* TeamBNormalScore = "TeamBNormalScore";
inline constexpr const char* C4Who = "C4Who";
inline constexpr const char* HowPlayer = "HowPlayer";
inline constexpr const char* WinningPlayer = "WinningPlayer";

// Remote calls.
inline constexpr const char* FireRemoteRPC = "FireRemoteRPC";
inline constexpr const char* FireRemoteRPCC4Fire = "FireRemoteRPCC4Fire";
inline constexpr const char* FireRemoteRPCC4Idle = "FireRemoteRPCC4Idle";
inline constexpr const char* DoReloadRemote = "DoReloadRemote";
inline constexpr const char* DamageRemote = "DamageRemote";
inline constexpr const char* KillPlayer = "KillPlayer";
inline constexpr const char* DiffuseC4Now = "DiffuseC4Now";
inline constexpr const char* WonCT = "WonCT";
inline constexpr const char* WonT = "WonT";
inline constexpr const char* BoxC4Fire = "BoxC4Fire";
inline constexpr const char* PostActivityRemote = "PostActivityRemote";
inline constexpr const char* PostActivityRemoteWeapons = "PostActivityRemoteWeapons";
inline constexpr const char* SendChatRemote = "SendChatRemote";
inline constexpr const char* setTarget = "setTarget";
inline constexpr const char* setTargetPlayers = "setTargetPlayers";
inline constexpr const char* setTargetC4 = "setTargetC4";
inline constexpr const char* AiDamage = "AiDamage";
inline constexpr const char* Explode = "Explode";
inline constexpr const char* Difuse2 = "Difuse2";

// Fixed network ids of objects every client creates locally.
inline constexpr int RoomControllerViewId = 100;
inline constexpr int PlantedBombViewId = 166;

// Values of "GameMode" and "SpecMode".
inline constexpr const char* ModeNormal = "NORMAL";
inline constexpr const char* ModeTdm = "TDM";
inline constexpr const char* ModeFfa = "FFA";
inline constexpr const char* SpecPublic = "CLOSE";
inline constexpr const char* SpecPrivate = "OPEN";

// The version string clients of one release meet under.
inline constexpr const char* GameVersion = "v2.7.7";

}  // namespace net

// Teams: 0 none (spectating), 1 team A, 2 team B; free-for-all puts everybody in team 1.
enum Team : int { TeamNone = 0, TeamA = 1, TeamB = 2 };

// Values of "GameStatus".
enum GameStatusCode : int {
    StatusRunning = 0,
    StatusTeamAWon = 1,
    StatusTeamBWon = 2,
    StatusDrawOrFfaOver = 3,
};

// Movement states of the player stream.
enum MovementState : int {
    MoveWalking = 0,
    MoveSlowSprint = 1,
    MoveCrouched = 2,
    MoveAirborne = 3,
    MoveLadder = 4
};
