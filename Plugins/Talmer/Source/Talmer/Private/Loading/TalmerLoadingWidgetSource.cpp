// Whether a loading screen holds a game instance's interface, as the widgets ask it: a screen
// opened under the loading screen leaves the focus to it until the loading is over.

#include "Loading/TalmerLoadingWidgetSource.h"

#include "Loading/TalmerLoadingSubsystem.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	class FTalmerLoadingWidgetSource final : public ITalmerWidgetLoadingSource
	{
	public:
		bool IsLoading(const UObject* Context) const override
		{
			const UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(Context);
			return Loading && Loading->IsLoading();
		}
	};

	const FTalmerLoadingWidgetSource GSource;
}

void TalmerLoadingWidgetSource::Register()
{
	TalmerWidgetServices::SetLoadingSource(&GSource);
}
