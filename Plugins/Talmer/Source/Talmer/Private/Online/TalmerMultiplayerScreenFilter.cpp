// The server browser's filter over what the search found: the filter buttons with their current
// values, the search text, the sorted column with its arrow, and the network, whose change alone
// needs a new search.
#include "Online/TalmerMultiplayerScreen.h"

#include "Components/TextBlock.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"

namespace
{
	const UTalmerProjectSettings* Project()
	{
		return UTalmerProjectSettings::Get();
	}

	// The sorted-by arrow after the column's name.
	FText HeaderLabel(const TCHAR* Key, bool bSorted, bool bDescending)
	{
		const FText Label = TalmerText::Get(Key);
		// The arrow points down for a descending sort and up for an ascending one. A column that
		// isn't sorted by gets its bare label back.
		return bSorted ? FText::Format(FText::FromString(TEXT("{0} {1}")), Label, FText::FromString(bDescending ? TEXT("\u25BC") : TEXT("\u25B2"))) : Label;
	}
}

// Copies the state of Filter onto the controls and changes nothing in it, so Filter has to be
// updated before the call. Each control is tested on its own, and one that is missing doesn't stop
// the others.
void UTalmerMultiplayerScreen::UpdateFilterLabels()
{
	const UTalmerProjectSettings* Settings = Project();
	const auto OnOff = [](bool bOn)
	{ return TalmerText::Get(bOn ? TEXT("Value.On") : TEXT("Value.Off")); };
	const bool bLAN = Filter.Network == ETalmerNetworkFilter::LAN;
	if (FullFilterButton)
	{
		FullFilterButton->SetDetail(OnOff(Filter.bHideFull));
	}
	if (PrivateFilterButton)
	{
		PrivateFilterButton->SetDetail(OnOff(Filter.bHidePrivate));
	}
	if (NetworkButton)
	{
		NetworkButton->SetDetail(TalmerText::Get(bLAN ? TEXT("MP.LAN") : TEXT("MP.Online")));
	}
	if (MapFilterButton)
	{
		// A negative index means no restriction. Without settings there is no name to look up, so
		// the button reads the same as for any map.
		MapFilterButton->SetDetail(Filter.MapIndex < 0 || !Settings ? TalmerText::Get(TEXT("MP.Any")) : Settings->GetMapDisplayName(Filter.MapIndex));
	}
	if (ModeFilterButton)
	{
		ModeFilterButton->SetDetail(Filter.ModeIndex < 0 || !Settings ? TalmerText::Get(TEXT("MP.Any")) : Settings->GetModeDisplayName(Filter.ModeIndex));
	}
	if (NetworkText)
	{
		const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
		NetworkText->SetText(bLAN ? TalmerText::Get(TEXT("MP.LocalNetwork")) : Sessions ? FText::FromName(Sessions->GetOnlineServiceName())
																						: FText::GetEmpty());
	}
	const struct
	{
		ETalmerSessionSort Column;
		const TCHAR* Key;
	} Headers[] = {
		{ETalmerSessionSort::Name, TEXT("MP.ColServer")},
		{ETalmerSessionSort::Map, TEXT("MP.ColMap")},
		{ETalmerSessionSort::Mode, TEXT("MP.ColMode")},
		{ETalmerSessionSort::Players, TEXT("MP.ColPlayers")},
		{ETalmerSessionSort::Ping, TEXT("MP.ColPing")},
	};
	// Relabels all five headers, not just the clicked one, so that the arrow also leaves the
	// column that was sorted by before.
	for (const auto& Header : Headers)
	{
		if (UTalmerButton* Button = GetHeader(Header.Column))
		{
			Button->SetLabel(HeaderLabel(Header.Key, Filter.SortBy == Header.Column, Filter.bSortDescending));
		}
	}
}

UTalmerButton* UTalmerMultiplayerScreen::GetHeader(ETalmerSessionSort Column) const
{
	switch (Column)
	{
		case ETalmerSessionSort::Name:
			return NameHeader;
		case ETalmerSessionSort::Map:
			return MapHeader;
		case ETalmerSessionSort::Mode:
			return ModeHeader;
		case ETalmerSessionSort::Players:
			return PlayersHeader;
		case ETalmerSessionSort::Ping:
			return PingHeader;
	}
	return nullptr;
}

// Whatever stands in the search field wins over the stored SearchText. The change goes into a
// copy, which lets the method stay const.
FTalmerSessionFilter UTalmerMultiplayerScreen::GetFilter() const
{
	FTalmerSessionFilter Current = Filter;
	if (SearchField)
	{
		Current.SearchText = SearchField->GetText();
	}
	return Current;
}

void UTalmerMultiplayerScreen::SetFilter(const FTalmerSessionFilter& NewFilter)
{
	// Compared before the assignment below; afterwards both sides would be equal and no new search
	// would start.
	const bool bNetworkChanged = NewFilter.Network != Filter.Network;
	Filter = NewFilter;
	if (SearchField && SearchField->GetText() != NewFilter.SearchText)
	{
		SearchField->SetText(NewFilter.SearchText);
	}
	if (bNetworkChanged)
	{
		UpdateFilterLabels();
		Refresh();
	}
	else
	{
		RebuildList();
	}
}

void UTalmerMultiplayerScreen::SortBy(ETalmerSessionSort Column)
{
	if (Filter.SortBy == Column)
	{
		Filter.bSortDescending = !Filter.bSortDescending;
	}
	else
	{
		Filter.SortBy = Column;
		// A newly chosen column starts ascending, except the player count, which starts with the
		// fullest games. Clicking Ping gives the lowest ping first, and a second click turns the
		// order round.
		Filter.bSortDescending = Column == ETalmerSessionSort::Players;
	}
	RebuildList();
}

void UTalmerMultiplayerScreen::CycleMapFilter()
{
	const int32 Count = Project() ? Project()->Maps.Num() : 0;
	// Steps through the maps and back to any: with 3 maps, -1, 0, 1, 2, then -1 again. With no
	// maps, 0 < 0 fails and the index stays -1. The Max lifts an index below -1 to 0.
	Filter.MapIndex = Filter.MapIndex + 1 < Count ? FMath::Max(Filter.MapIndex + 1, 0) : -1;
	RebuildList();
}

void UTalmerMultiplayerScreen::CycleModeFilter()
{
	const int32 Count = Project() ? Project()->Modes.Num() : 0;
	// The same cycle as for the maps: with 2 modes, index 1 gives 2 < 2, which fails, and so
	// returns to -1.
	Filter.ModeIndex = Filter.ModeIndex + 1 < Count ? FMath::Max(Filter.ModeIndex + 1, 0) : -1;
	RebuildList();
}

void UTalmerMultiplayerScreen::ToggleNetwork()
{
	Filter.Network = Filter.Network == ETalmerNetworkFilter::LAN ? ETalmerNetworkFilter::Online : ETalmerNetworkFilter::LAN;
	// The labels change before the search starts, so the screen already names the new network
	// while results are awaited.
	UpdateFilterLabels();
	Refresh();
}
