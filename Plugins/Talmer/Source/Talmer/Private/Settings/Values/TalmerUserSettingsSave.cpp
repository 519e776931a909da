/*
 * A newly constructed save object starts out at version 1.
 */
#include "Settings/Values/TalmerUserSettingsSave.h"

UTalmerUserSettingsSave::UTalmerUserSettingsSave()
	: Version(1)
{
}
