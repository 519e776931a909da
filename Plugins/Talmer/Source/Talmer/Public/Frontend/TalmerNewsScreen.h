#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerNewsScreen.generated.h"

// The news screen; it opens at the item its player's menu asked for.
UCLASS()
class TALMER_API UTalmerNewsScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	int32 GetCurrentItem() const { return CurrentItem; }

	// UTalmerScreen
	void OnShown() override;

private:
	int32 CurrentItem = 0;
};
