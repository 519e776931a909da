#pragma once

#include "CoreMinimal.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Templates/Function.h"

// What the lobby actor needs from the rest of the game instance: the hosted session (its size,
// advertising the chosen map and mode, the travel to the match) and the place where a lobby's
// result waits for the match level. The session and lobby subsystems answer it in a game; a test
// hands the actor its own. Without one the actor runs as a lobby that hosts nothing and carries
// nothing, and a match start fails cleanly.
class ITalmerLobbyServices
{
public:
	virtual ~ITalmerLobbyServices() = default;

	// This machine created the session and is in it.
	virtual bool IsHosting() const = 0;
	virtual int32 GetMaxPlayers() const = 0;
	// Advertises map and mode. Done runs once the update has ended, whatever its outcome, so the
	// caller knows when another update may go out.
	virtual void UpdateSessionMatch(int32 MapIndex, int32 ModeIndex, TFunction<void()> Done) = 0;
	// Server-travels everybody to the match; false when the travel could not begin.
	virtual bool StartMatch(const FTalmerMatchSettings& Match) = 0;
	// Null when nothing keeps a lobby's result.
	virtual FTalmerLobbyCarry* GetCarry() = 0;
	// On the kicked player's machine: the reason its session is about to be lost.
	virtual void NoteKicked() {}
};
