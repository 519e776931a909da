#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Values/TalmerAudioChannel.h"

#include "TalmerAudioSetting.generated.h"

// The volume of one channel: a slider from 0 to 1 over the channel's setting id. The settings
// subsystem turns the value into the master volume or the channel's sound-class override.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Audio : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Audio();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerAudioChannel Channel;

	// The setting id of a channel; a value outside the channels is the master channel.
	static FName GetSettingId(ETalmerAudioChannel InChannel);

	// UTalmerSetting
	void ResetToDefault_Implementation() override;
	void SetNumber_Implementation(float Value) override;
	float GetNumber_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;
};
