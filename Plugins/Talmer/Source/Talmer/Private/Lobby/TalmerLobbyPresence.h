#pragma once

// Who of a lobby's list is still in the game. A player whose connection closed or timed out
// leaves an inactive player state behind (the server keeps it for the player's return), and one
// on its way out may still be listed for a frame: both count as gone wherever the lobby counts
// players, so a leaver never holds a place, a team slot or the start.
#include "CoreMinimal.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"

namespace TalmerLobby
{
	// A player state on its way out, or the inactive one a leaver left behind.
	inline bool IsGoneOrLeft(const APlayerState* PlayerState)
	{
		return !IsValid(PlayerState) || PlayerState->IsActorBeingDestroyed() || PlayerState->IsInactive();
	}

	// GameState: the server's, which knows who is in the game; null on a client, whose copy of an
	// entry may not have its player state resolved yet and then counts as present.
	inline bool IsDeparted(const FTalmerLobbyPlayer& Entry, const AGameStateBase* GameState)
	{
		const APlayerState* PlayerState = Entry.PlayerState;
		if (!PlayerState)
		{
			return GameState != nullptr;
		}
		if (!IsValid(PlayerState) || PlayerState->IsActorBeingDestroyed() || PlayerState->IsInactive())
		{
			return true;
		}
		return GameState && !GameState->PlayerArray.ContainsByPredicate([PlayerState](const APlayerState* Each)
																		{ return Each == PlayerState; });
	}

	// The game state to judge a lobby's entries by on this machine (see IsDeparted).
	inline const AGameStateBase* GetAuthorityGameState(const ATalmerLobby& Lobby)
	{
		const UWorld* World = Lobby.GetWorld();
		return Lobby.HasAuthority() && World ? World->GetGameState() : nullptr;
	}
}
