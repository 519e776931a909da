#include "Loading/TalmerIntroSequence.h"

#include "TalmerProjectSettings.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	struct FResolvedIntroSequence
	{
		FSoftObjectPath Path;
		// Weak, so an object system started afresh (tests) never hands back a stale asset.
		TWeakObjectPtr<UTalmerIntroSequence> Asset;
	};

	FResolvedIntroSequence& Resolved()
	{
		static FResolvedIntroSequence State;
		return State;
	}
}

UTalmerIntroSequence* UTalmerIntroSequence::Get()
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	const FSoftObjectPath Path = Settings ? Settings->IntroSequence.ToSoftObjectPath() : FSoftObjectPath();
	FResolvedIntroSequence& State = Resolved();
	// A path that gave nothing is tried again on the next call: the asset may have been mounted
	// or cooked in since, and an intro must not stay lost for the rest of the session.
	if (Path != State.Path || (!State.Asset.IsValid() && !Path.IsNull()))
	{
		// Kept from the collector while it is the one in use: a collection between the start gate
		// and the intro screen would otherwise load it again.
		if (UTalmerIntroSequence* Old = State.Asset.Get())
		{
			Old->RemoveFromRoot();
		}
		State.Path = Path;
		State.Asset = Cast<UTalmerIntroSequence>(Path.TryLoad());
		if (UTalmerIntroSequence* Loaded = State.Asset.Get())
		{
			Loaded->AddToRoot();
		}
	}
	return State.Asset.Get();
}
