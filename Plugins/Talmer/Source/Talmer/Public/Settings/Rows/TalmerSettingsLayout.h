#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Settings/Rows/TalmerSettingsCategory.h"

#include "TalmerSettingsLayout.generated.h"

// Which tabs the settings screen shows, in which order, and the rows of each. A project names its
// own layout asset in its project settings; without one (or when it does not load) the built-in
// layout applies, so every project has complete Display, Graphics, Audio, Controls, Accessibility
// and Game tabs.
UCLASS(BlueprintType)
class TALMER_API UTalmerSettingsLayout : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FTalmerSettingsCategory> Categories;

	// The project's layout when its SettingsLayout loads as one, else the built-in layout, made once
	// per process and kept. Never null.
	static UTalmerSettingsLayout* Get();

	// Replaces the categories with the built-in ones.
	void BuildBuiltIn();

	// Appends a tab with the id and the built-in text of TitleKey as its title.
	FTalmerSettingsCategory& AddCategory(const TCHAR* Id, const TCHAR* TitleKey);
};
