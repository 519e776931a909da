/*
 * Starts a newly constructed settings record at version 1.
 */
#include "Settings/TalmerUserSettingsSave.h"

UTalmerUserSettingsSave::UTalmerUserSettingsSave()
	: Version(1)
{
}
