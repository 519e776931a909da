#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerOpenScreenSetting.generated.h"

class UTalmerScreen;

// The screens an open-screen row knows by themselves; Custom opens the row's own screen class.
UENUM(BlueprintType)
enum class ETalmerSettingScreen : uint8
{
	Custom = 0,
	InputGuide = 1,
	Brightness = 2,
	FirstLaunchSetup = 3,
	Profile = 4,
};

// An action row whose button opens another screen on the row's player's menu stack.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_OpenScreen : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_OpenScreen();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerSettingScreen BuiltIn;

	// Opened when BuiltIn is Custom.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TSoftClassPtr<UTalmerScreen> Screen;

	// Empty: "Open".
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText ButtonLabel;

	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText GetActionLabel_Implementation() const override;
	bool IsAvailable_Implementation() const override;
	void Execute_Implementation() override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;

private:
	// For the input guide, brightness and profile screens the project's class when it is a screen
	// class, else the plugin's own; for Custom the row's Screen when it loads as a screen class.
	// Null when there is none.
	UClass* FindScreenClass() const;
};
