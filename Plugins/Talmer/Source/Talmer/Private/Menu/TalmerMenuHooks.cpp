// The one set of feature hooks of the process. It is not part of the process reset: it names code,
// not state, and the module fills it in again whenever it starts.
#include "Menu/TalmerMenuHooks.h"

namespace TalmerMenuHooks
{
	FTalmerMenuHooks& Get()
	{
		static FTalmerMenuHooks Hooks;
		return Hooks;
	}
}
