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
		// The path was tried and names no intro sequence: not read from disk again until the
		// setting changes.
		bool bFailed = false;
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
	if (Path != State.Path || (!State.Asset.IsValid() && !State.bFailed))
	{
		// Kept from the collector while it is the one in use: a collection between the start gate
		// and the intro screen would otherwise load it again.
		if (UTalmerIntroSequence* Old = State.Asset.Get())
		{
			Old->RemoveFromRoot();
		}
		State.Path = Path;
		State.Asset = Cast<UTalmerIntroSequence>(Path.TryLoad());
		State.bFailed = !Path.IsNull() && !State.Asset.IsValid();
		if (UTalmerIntroSequence* Loaded = State.Asset.Get())
		{
			Loaded->AddToRoot();
		}
	}
	return State.Asset.Get();
}
