/*
 * Hands out one process-wide manager, built on the first call.
 */
#include "SubtitleManager.h"

FSubtitleManager* FSubtitleManager::GetSubtitleManager()
{
	static FSubtitleManager Manager;
	return &Manager;
}
