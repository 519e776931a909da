// The lobby screen's match rows: map, mode, time and score limits and, without modes, the number
// of teams, shown as settings rows over the lobby's match record. Only the host in the lobby phase
// may edit them, and every edit sends the whole record for the server to check.
#include "Lobby/TalmerLobbyScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/SizeBox.h"
#include "Components/VerticalBox.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Settings/Rows/TalmerNativeSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	constexpr float MatchValueWidth = 330.f;
}

// The width is set after Setup, on the row's own inner widget tree, so the row has to be set up
// before its value area is looked up. If no row can be constructed, the method leaves before
// either array is touched.
void UTalmerLobbyScreen::AddMatchRow(UTalmerSetting* Setting)
{
	UTalmerSettingRow* Row = WidgetTree->ConstructWidget<UTalmerSettingRow>(UTalmerSettingRow::StaticClass());
	if (!Row)
	{
		return;
	}
	TalmerUI::AddChild(SettingsList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
	Row->Setup(Setting, nullptr);
	// FindWidget goes by name, so the override takes hold only where the row's tree has a size box
	// called ValueArea; otherwise the row keeps its own width.
	if (Row->WidgetTree)
	{
		if (USizeBox* ValueArea = Cast<USizeBox>(Row->WidgetTree->FindWidget(TEXT("ValueArea"))))
		{
			ValueArea->SetWidthOverride(MatchValueWidth);
		}
	}
	// SettingRows and RowSettings grow together here, so the same index gives a row and the
	// setting it shows. Add to both or to neither.
	SettingRows.Add(Row);
	RowSettings.Add(Setting);
}

void UTalmerLobbyScreen::BuildMatchRows()
{
	// RefreshLobby calls this on each refresh, and a non-empty SettingRows makes the later calls
	// return at once. What is read from Project below, such as the number of maps or whether there
	// are modes, is therefore fixed when the rows are first built.
	if (!SettingsList || !WidgetTree || !SettingRows.IsEmpty())
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	// The callbacks are stored in the setting objects and run long after this method returns, so
	// they hold the screen weakly and look it up again on each call instead of relying on a raw
	// pointer.
	TWeakObjectPtr<UTalmerLobbyScreen> WeakThis(this);
	// Every edit sends the whole record, so the server clamps it as one.
	auto Change = [WeakThis](TFunction<void(FTalmerMatchSettings&)> Edit)
	{
		UTalmerLobbyScreen* Screen = WeakThis.Get();
		if (UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr)
		{
			// The record is fetched at the moment of the edit, not when the row was built, so the
			// fields that Edit leaves alone go back with their current values.
			FTalmerMatchSettings Match = Lobbies->GetMatchSettings();
			Edit(Match);
			Lobbies->SetMatchSettings(Match);
		}
	};
	// Without a screen or a lobby subsystem this gives a default record, so the getters below need
	// no null check of their own.
	auto Read = [WeakThis]()
	{
		UTalmerLobbyScreen* Screen = WeakThis.Get();
		UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr;
		return Lobbies ? Lobbies->GetMatchSettings() : FTalmerMatchSettings();
	};
	// Returns the predicate for one row. bAlso is evaluated once, while the rows are built,
	// whereas host, phase and project switch are checked on every call, so a row locks as soon as
	// the phase leaves Lobby.
	auto Editable = [WeakThis](bool bAlso)
	{
		return [WeakThis, bAlso]()
		{
			UTalmerLobbyScreen* Screen = WeakThis.Get();
			UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr;
			return bAlso && Lobbies && Lobbies->IsLocalPlayerHost() && Lobbies->GetPhase() == ETalmerLobbyPhase::Lobby && GetDefault<UTalmerProjectSettings>()->bHostEditsMatchSettings;
		};
	};
	auto MakeSetting = [this](const TCHAR* Label, ETalmerSettingType Type)
	{
		UTalmerSetting_Native* Setting = NewObject<UTalmerSetting_Native>(this);
		Setting->DisplayName = TalmerText::Get(Label);
		Setting->Type = Type;
		return Setting;
	};

	UTalmerSetting_Native* MapSetting = MakeSetting(TEXT("MP.Map"), ETalmerSettingType::Choice);
	MapSetting->GetOptionsFunc = []()
	{
		const UTalmerProjectSettings* Settings = GetDefault<UTalmerProjectSettings>();
		TArray<FText> Options;
		// The lower bound of 1 keeps one option in the list when no maps are set up, so map index
		// 0 still has an entry to show.
		for (int32 Index = 0; Index < FMath::Max(1, Settings->Maps.Num()); ++Index)
		{
			Options.Add(Settings->GetMapDisplayName(Index));
		}
		return Options;
	};
	MapSetting->GetIndexFunc = [Read]()
	{ return Read().MapIndex; };
	MapSetting->SetIndexFunc = [Change](int32 Index)
	{ Change([Index](FTalmerMatchSettings& Match)
			 { Match.MapIndex = Index; }); };
	// With a single map there is nothing to choose: the row still shows it but cannot be edited.
	MapSetting->IsEditableFunc = Editable(Project->Maps.Num() > 1);
	AddMatchRow(MapSetting);

	UTalmerSetting_Native* ModeSetting = MakeSetting(TEXT("MP.Mode"), ETalmerSettingType::Choice);
	ModeSetting->GetOptionsFunc = []()
	{
		const UTalmerProjectSettings* Settings = GetDefault<UTalmerProjectSettings>();
		TArray<FText> Options;
		for (int32 Index = 0; Index < FMath::Max(1, Settings->Modes.Num()); ++Index)
		{
			Options.Add(Settings->GetModeDisplayName(Index));
		}
		return Options;
	};
	ModeSetting->GetIndexFunc = [Read]()
	{ return Read().ModeIndex; };
	ModeSetting->SetIndexFunc = [Change](int32 Index)
	{ Change([Index](FTalmerMatchSettings& Match)
			 { Match.ModeIndex = Index; }); };
	ModeSetting->IsEditableFunc = Editable(Project->Modes.Num() > 1);
	AddMatchRow(ModeSetting);

	UTalmerSetting_Native* TimeSetting = MakeSetting(TEXT("Lobby.TimeLimit"), ETalmerSettingType::Slider);
	// Zero is a real position on the slider and stands for no limit; the other positions are whole
	// minutes from 1 to 60.
	TimeSetting->Min = 0.f;
	TimeSetting->Max = 60.f;
	TimeSetting->Step = 1.f;
	TimeSetting->GetNumberFunc = [Read]()
	{ return (float)Read().TimeLimitMinutes; };
	// Rounding matters because a plain cast cuts off the fraction: 14.9999 from the slider would
	// be stored as 14 instead of 15.
	TimeSetting->SetNumberFunc = [Change](float Value)
	{ Change([Value](FTalmerMatchSettings& Match)
			 { Match.TimeLimitMinutes = (int32)std::lround(Value); }); };
	TimeSetting->FormatNumberFunc = [](float Value)
	{
		// Rounds the same way as the setter, so the label matches what gets stored: 0.4 reads as
		// no limit and is stored as 0.
		const int32 Minutes = (int32)std::lround(Value);
		return Minutes == 0 ? TalmerText::Get(TEXT("Lobby.NoLimit")) : TalmerText::Format(TEXT("Lobby.Minutes"), FText::AsNumber(Minutes));
	};
	TimeSetting->IsEditableFunc = Editable(true);
	AddMatchRow(TimeSetting);

	UTalmerSetting_Native* ScoreSetting = MakeSetting(TEXT("Lobby.ScoreLimit"), ETalmerSettingType::Slider);
	ScoreSetting->Min = 0.f;
	ScoreSetting->Max = 100.f;
	// The slider moves in steps of 5 from 0 to 100, with 0 again meaning no limit. The setter
	// rounds only to a whole number, so the multiples of 5 come from this step alone.
	ScoreSetting->Step = 5.f;
	ScoreSetting->GetNumberFunc = [Read]()
	{ return (float)Read().ScoreLimit; };
	ScoreSetting->SetNumberFunc = [Change](float Value)
	{ Change([Value](FTalmerMatchSettings& Match)
			 { Match.ScoreLimit = (int32)std::lround(Value); }); };
	ScoreSetting->FormatNumberFunc = [](float Value)
	{
		const int32 Score = (int32)std::lround(Value);
		return Score == 0 ? TalmerText::Get(TEXT("Lobby.NoLimit")) : FText::AsNumber(Score);
	};
	ScoreSetting->IsEditableFunc = Editable(true);
	AddMatchRow(ScoreSetting);

	// With modes the mode decides the teams; without them the host picks the count.
	if (Project->Modes.IsEmpty())
	{
		UTalmerSetting_Native* TeamsSetting = MakeSetting(TEXT("Lobby.Teams"), ETalmerSettingType::Choice);
		// The order of these options is tied to the arithmetic in the two callbacks below; adding
		// or moving one means changing both.
		TeamsSetting->GetOptionsFunc = []()
		{ return TArray<FText>{TalmerText::Get(TEXT("Lobby.FreeForAll")), FText::AsNumber(2), FText::AsNumber(3), FText::AsNumber(4)}; };
		TeamsSetting->GetIndexFunc = [Read]()
		{
			const int32 Teams = Read().Teams;
			// Maps a team count to an option: 0 and 1 give 0 (free for all), 2 gives 1, 3 gives 2
			// and 4 gives 3. A larger count such as 6 is held at 3, the last option, so the index
			// stays inside the list.
			return Teams < 2 ? 0 : FMath::Min(Teams - 1, 3);
		};
		// The inverse of the getter: option 0 stores 0 teams and option 1 stores 2, so a count of
		// 1 is never written.
		TeamsSetting->SetIndexFunc = [Change](int32 Index)
		{ Change([Index](FTalmerMatchSettings& Match)
				 { Match.Teams = Index <= 0 ? 0 : Index + 1; }); };
		TeamsSetting->IsEditableFunc = Editable(true);
		AddMatchRow(TeamsSetting);
	}
}
