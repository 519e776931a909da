#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerHeaderSetting.generated.h"

// A section heading: the row shows its DisplayName alone.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Header : public UTalmerSetting
{
	GENERATED_BODY()
};
