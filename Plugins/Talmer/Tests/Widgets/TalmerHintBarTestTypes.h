#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHint.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerKitTestTypes.h"

#include "TalmerHintBarTestTypes.generated.h"

// A frame screen whose hints a test chooses, recording the actions that reach its handler.
UCLASS()
class UTalmerTestHintScreen : public UTalmerTestFrameScreen
{
	GENERATED_BODY()

public:
	TArray<FTalmerHint> ExtraHints;
	TArray<ETalmerMenuAction> Handled;
	// The handler answers the primary action with the back sound, as a screen that plays its own.
	bool bPrimaryPlaysSound = false;

	UTalmerHintBar* GetHintBar() const { return HintBar.Get(); }

	void GetHints(TArray<FTalmerHint>& OutHints) const override
	{
		Super::GetHints(OutHints);
		OutHints.Append(ExtraHints);
	}

	bool HandleMenuAction(ETalmerMenuAction Action) override
	{
		Handled.Add(Action);
		if (Action == ETalmerMenuAction::Primary)
		{
			if (bPrimaryPlaysSound)
			{
				PlayMenuSound(ETalmerUISound::Back);
			}
			return true;
		}
		return Super::HandleMenuAction(Action);
	}
};

// A hint bar whose construction a test can run a second time without a destruct in between.
UCLASS()
class UTalmerTestHintBar : public UTalmerHintBar
{
	GENERATED_BODY()

public:
	void ConstructAgain() { NativeConstruct(); }
};
