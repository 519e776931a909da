#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"

#include "TalmerDemoLabel.generated.h"

class SWidget;
class UWorld;

// A caption with the demo's title and its controls in the lower left corner of every gameplay
// level. It sits straight on the game viewport, outside the screen stack, so it never takes focus
// or input and never counts as an open menu; it hides itself while the player's menu is open.
UCLASS()
class UTalmerDemoLabel : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// Part of a map's short name that marks a gameplay level, compared without regard to case.
	static constexpr const TCHAR* GameplayMapMarker = TEXT("Talmer_Gameplay");
	static constexpr int32 CaptionZOrder = 5;

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

private:
	void HandlePostLoadMap(UWorld* World);

	FDelegateHandle PostLoadMapHandle;
	// The caption of the last gameplay level, while the viewport still holds it: content put
	// straight on the viewport outlives the map it was meant for.
	TWeakPtr<SWidget> Caption;
};
