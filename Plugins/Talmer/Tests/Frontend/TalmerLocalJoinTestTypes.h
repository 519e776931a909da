#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "TalmerProjectSettings.h"

#include "TalmerLocalJoinTestTypes.generated.h"

// A game instance whose platform refuses the player of one controller id, as a platform with a
// pad that has no user signed in would.
UCLASS()
class UTalmerRefusingGameInstance : public UGameInstance
{
	GENERATED_BODY()

public:
	int32 RefusedControllerId = INDEX_NONE;

	int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId) override
	{
		return ControllerId == RefusedControllerId ? INDEX_NONE : Super::AddLocalPlayer(NewPlayer, ControllerId);
	}
};

// Puts back the project settings local play reads.
struct FTalmerLocalPlaySettingsGuard
{
	UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
	int32 MaxLocalPlayers = Settings->MaxLocalPlayers;
	TSoftObjectPtr<UWorld> LocalPlayMap = Settings->LocalPlayMap;
	TSoftObjectPtr<UWorld> NewGameMap = Settings->NewGameMap;

	~FTalmerLocalPlaySettingsGuard()
	{
		Settings->MaxLocalPlayers = MaxLocalPlayers;
		Settings->LocalPlayMap = LocalPlayMap;
		Settings->NewGameMap = NewGameMap;
	}
};
