#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerLanguageSetting.generated.h"

// The interface language: a choice among the project's cultures, the cultures the game is localised
// into and, when the project offers it, the system's own language (stored as the empty text). The
// choice is the text setting "Game.Language"; the settings subsystem switches the culture.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Language : public UTalmerSetting
{
	GENERATED_BODY()

public:
	// The culture names to offer, in order, built anew on each call; an empty entry in front stands
	// for the system language.
	static TArray<FString> GetCultures();
	// A culture's name in its own language, as plain text; the name itself for a culture nobody
	// knows.
	static FText GetNativeName(const FString& Culture);
	// The entry for a culture name, ignoring case: the same name, else its language ("en" for
	// "en-US"), else a region of its language ("pt-BR" for "pt-PT"); INDEX_NONE when none fits.
	static int32 FindCulture(const TArray<FString>& Cultures, const FString& Name);

	// UTalmerSetting
	void ResetToDefault_Implementation() override;
	void SetIndex_Implementation(int32 Index) override;
	int32 GetIndex_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;
};
