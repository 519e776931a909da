// The player's profile: the name and picture stored with the settings, and the pictures to choose
// from (the built-in ones drawn in code, then the project's).
#include "Settings/Values/TalmerProfile.h"

#include "Engine/Texture2D.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerColorPalette.h"
#include "Style/TalmerIcons.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Must match the length of the list in GetBuiltInProfileIcons: GetIcon indexes that list with
	// positions below this count, so a larger number would read past its end.
	constexpr int32 BuiltInProfileIconCount = 8;
}

namespace TalmerProfile
{
	// The built-in pictures count only while the project enables them. The result is 0 without
	// project settings, or with built-ins off and no project pictures.
	int32 GetIconCount()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		if (!Project)
		{
			return 0;
		}
		return (Project->bBuiltInProfileIcons ? BuiltInProfileIconCount : 0) + Project->ProfileIcons.Num();
	}

	// Built-in pictures take the first positions and the project's follow. With 8 built-ins and 3
	// project pictures, index 9 gives ProfileIcons[1], and index 20 is clamped to 10, giving
	// ProfileIcons[2]. Project pictures keep the white tint.
	UTexture2D* GetIcon(int32 Index, FLinearColor& OutTint)
	{
		OutTint = FLinearColor::White;
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		const int32 Total = GetIconCount();
		// An empty list has to leave here, since the clamp below would have no valid position to
		// give.
		if (!Project || Total == 0)
		{
			return nullptr;
		}
		const int32 BuiltIn = Project->bBuiltInProfileIcons ? BuiltInProfileIconCount : 0;
		const int32 Position = FMath::Clamp(Index, 0, Total - 1);
		if (Position < BuiltIn)
		{
			OutTint = TalmerUI::GetBuiltInProfileIconTint(Position);
			return TalmerUI::GetTexture(TalmerUI::GetBuiltInProfileIcons()[Position]);
		}
		const TSoftObjectPtr<UTexture2D>& Icon = Project->ProfileIcons[Position - BuiltIn];
		// A picture not yet in memory is loaded on the spot, holding up the caller until it is
		// there.
		return Icon.IsNull() ? nullptr : Icon.LoadSynchronous();
	}

	// Tries the stored name, then the session's player name, then "Player", so the result is never
	// empty.
	FString GetName(UObject* WorldContext)
	{
		const UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(WorldContext);
		FString Name = Settings ? Settings->GetString(TalmerSettingIds::ProfileName, FString()) : FString();
		if (Name.IsEmpty())
		{
			if (const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(WorldContext))
			{
				Name = Sessions->GetPlayerName();
			}
		}
		return Name.IsEmpty() ? FString(TEXT("Player")) : Name;
	}

	void Set(UObject* WorldContext, FString Name, int32 Icon)
	{
		UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(WorldContext);
		if (!Settings)
		{
			return;
		}
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		// A missing or negative limit becomes 0, which cuts every name to nothing and so clears
		// the stored one.
		const int32 MaxLength = FMath::Max(Project ? Project->ProfileNameMaxLength : 0, 0);
		const FString Trimmed = Name.TrimStartAndEnd().Left(MaxLength);
		if (Trimmed.IsEmpty())
		{
			// With no name stored, GetName goes back to the session's player name.
			Settings->ClearValue(TalmerSettingIds::ProfileName);
		}
		else
		{
			Settings->SetString(TalmerSettingIds::ProfileName, Trimmed);
		}
		// The index is stored as a float, like other numeric settings. With no pictures the upper
		// bound is held at 0, so 0 is stored and not -1.
		Settings->SetValue(TalmerSettingIds::ProfileIcon, (float)FMath::Clamp(Icon, 0, FMath::Max(GetIconCount() - 1, 0)));
		// The profile may be saved from above a settings screen whose changes are not applied yet;
		// those must not reach the disk with it.
		Settings->SaveSettingsOutsideEdit({TalmerSettingIds::ProfileName, TalmerSettingIds::ProfileIcon});
	}
}

namespace TalmerUI
{
	const TArray<ETalmerTexture>& GetBuiltInProfileIcons()
	{
		// The stored profile index counts into this order, so moving an entry changes the picture
		// of players who already chose one.
		static const TArray<ETalmerTexture> Icons = {ETalmerTexture::Star, ETalmerTexture::Shield, ETalmerTexture::Diamond, ETalmerTexture::Bolt,
													 ETalmerTexture::Heart, ETalmerTexture::Skull, ETalmerTexture::Crown, ETalmerTexture::Circle};
		return Icons;
	}

	FLinearColor GetBuiltInProfileIconTint(int32 Index)
	{
		return GetPaletteColor(Index);
	}

	// When GetIcon finds no picture, the empty brush is returned as it is and Size goes unused.
	FSlateBrush MakeProfileIconBrush(int32 Index, float Size)
	{
		FSlateBrush Brush = MakeNoBrush();
		FLinearColor Tint = FLinearColor::White;
		if (UTexture2D* Icon = TalmerProfile::GetIcon(Index, Tint))
		{
			Brush.SetResourceObject(Icon);
			Brush.DrawAs = ESlateBrushDrawType::Image;
			Brush.ImageSize = FVector2D(Size, Size);
			Brush.TintColor = FSlateColor(Tint);
		}
		return Brush;
	}
}
