#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerAudioChannel.generated.h"

// The volume channels a player sets, each with its setting id ("Audio.Master" to
// "Audio.Interface") and, except the master, the project's sound class.
UENUM(BlueprintType)
enum class ETalmerAudioChannel : uint8
{
	Master = 0,
	Music = 1,
	Effects = 2,
	Dialogue = 3,
	Interface = 4,
};
