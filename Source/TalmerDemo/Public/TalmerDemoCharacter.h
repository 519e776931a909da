#pragma once

#include "CoreMinimal.h"
#include "Examples/TalmerExampleCharacter.h"

#include "TalmerDemoCharacter.generated.h"

class UMySaveDataComponent;

// The demo's player: the plugin's example character carrying the game's own save data, so that
// every save of the demo stores its coins and items and every load brings them back.
UCLASS()
class ATalmerDemoCharacter : public ATalmerExampleCharacter
{
	GENERATED_BODY()

public:
	ATalmerDemoCharacter();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	TObjectPtr<UMySaveDataComponent> SaveData;
};
