// The player's profile (a name and a picture) as the profile screen, the lobby and the scoreboard
// show it; the script library offers the same to scripts.
#pragma once

#include "CoreMinimal.h"
#include "Style/TalmerIcons.h"
#include "Styling/SlateBrush.h"

class UObject;
class UTexture2D;

namespace TalmerProfile
{
	// The eight built-in pictures (when the project offers them) first, then the project's.
	TALMER_API int32 GetIconCount();

	// The picture at Index, clamped into the list, and its tint (white for the project's
	// pictures); null with a white tint when there are none or the picture does not load.
	TALMER_API UTexture2D* GetIcon(int32 Index, FLinearColor& OutTint);

	// The stored name, else the name network play shows, else "Player".
	TALMER_API FString GetName(UObject* WorldContext);

	// Stores the name (trimmed and cut to the project's limit; empty goes back to the default
	// name) and the picture (clamped into the list), and saves.
	TALMER_API void Set(UObject* WorldContext, FString Name, int32 Icon);
}

namespace TalmerUI
{
	// The built-in profile pictures, in their order.
	TALMER_API const TArray<ETalmerTexture>& GetBuiltInProfileIcons();

	// The tint of a built-in profile picture; the list repeats past its end.
	TALMER_API FLinearColor GetBuiltInProfileIconTint(int32 Index);

	// The profile picture at Index as a Size x Size image in its tint; a brush that draws nothing
	// when there is no picture.
	TALMER_API FSlateBrush MakeProfileIconBrush(int32 Index, float Size);
}
