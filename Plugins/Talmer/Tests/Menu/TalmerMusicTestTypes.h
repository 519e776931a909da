#pragma once

#include "Components/AudioComponent.h"
#include "CoreMinimal.h"

#include "TalmerMusicTestTypes.generated.h"

// The component of an engine whose device reports a stopped sound at once, from inside Stop.
UCLASS()
class UTalmerAtOnceAudioComponent : public UAudioComponent
{
	GENERATED_BODY()

public:
	void Stop() override
	{
		const bool bWasPlaying = IsPlaying();
		Super::Stop();
		if (bWasPlaying)
		{
			OnAudioFinishedNative.Broadcast(this);
		}
	}
};
