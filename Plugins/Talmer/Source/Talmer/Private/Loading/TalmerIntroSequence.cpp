#include "Loading/TalmerIntroSequence.h"

#include "TalmerProjectSettings.h"

UTalmerIntroSequence* UTalmerIntroSequence::Get()
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	if (!Settings || Settings->IntroSequence.IsNull())
	{
		return nullptr;
	}
	return Settings->IntroSequence.LoadSynchronous();
}
