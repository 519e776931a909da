/*
 * Turns the lobby subsystem's events into text lines, in the order they arrive, so that a test can
 * compare a whole sequence with one array. Listen has to run before the events of interest,
 * because nothing earlier is recorded. The handlers append to one shared array, and Distinct
 * returns a filtered copy of it.
 */
#pragma once

#include "CoreMinimal.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "UObject/Object.h"

#include "TalmerLobbySubsystemTestTypes.generated.h"

// Writes every lobby event the subsystem raises as one line ("Changed", "Chat 3 Hi", "Phase 1").
UCLASS()
class UTalmerLobbyEventLog : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTalmerLobbySubsystem* Lobbies)
	{
		// AddDynamic binds by function name through reflection, so the handlers have to stay
		// UFUNCTIONs.
		Lobbies->OnLobbyChanged.AddDynamic(this, &UTalmerLobbyEventLog::HandleChanged);
		Lobbies->OnChatMessage.AddDynamic(this, &UTalmerLobbyEventLog::HandleChat);
		Lobbies->OnPhaseChanged.AddDynamic(this, &UTalmerLobbyEventLog::HandlePhase);
		Lobbies->OnTimeLimitReached.AddDynamic(this, &UTalmerLobbyEventLog::HandleTimeLimit);
	}

	UFUNCTION()
	void HandleChanged() { Lines.Add(TEXT("Changed")); }
	UFUNCTION()
	void HandleChat(FTalmerChatMessage Message) { Lines.Add(FString::Printf(TEXT("Chat %d %s"), (int32)Message.Kind, *Message.Text)); }
	UFUNCTION()
	void HandlePhase(ETalmerLobbyPhase Phase) { Lines.Add(FString::Printf(TEXT("Phase %d"), (int32)Phase)); }
	UFUNCTION()
	void HandleTimeLimit() { Lines.Add(TEXT("TimeLimit")); }

	// The lines without the repeated "Changed" a busy lobby raises.
	TArray<FString> Distinct() const
	{
		TArray<FString> Out;
		for (const FString& Line : Lines)
		{
			// Other lines that repeat are kept, in order.
			if (Line != TEXT("Changed"))
			{
				Out.Add(Line);
			}
		}
		return Out;
	}

	TArray<FString> Lines;
};
