/*
 * Sends the shared audio, display, scalability and subtitle state through its test resets, so
 * tests start alike.
 */
#include "Misc/EngineMediaTestReset.h"

#include "AudioDevice.h"
#include "Engine/DisplayModel.h"
#include "Scalability.h"
#include "SubtitleManager.h"

void ResetEngineMediaForTests()
{
	FAudioDeviceManager::Get().ResetForTests();
	FDisplayModel::Get().ResetForTests();
	Scalability::ResetForTests();
	FSubtitleManager::GetSubtitleManager()->ResetForTests();
}
