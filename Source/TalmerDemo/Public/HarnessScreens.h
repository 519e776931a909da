#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerMenuBackground.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Save/TalmerSaveScreen.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerSubtitleWidget.h"

#include "HarnessScreens.generated.h"

// Game-side subclasses of the framework's screens and widgets. A project names them in its
// screen-class settings to make sure the framework takes a game's own classes; most of them add
// nothing, so any difference from the base is the framework's fault.

UCLASS()
class UHarnessTitle : public UTalmerTitleScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessPause : public UTalmerPauseMenu
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessSettings : public UTalmerSettingsScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessSave : public UTalmerSaveScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessCredits : public UTalmerCreditsScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessMultiplayer : public UTalmerMultiplayerScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessDialog : public UTalmerDialog
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessLoading : public UTalmerLoadingScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessIntro : public UTalmerIntroScreen
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessBackground : public UTalmerMenuBackground
{
	GENERATED_BODY()
};

UCLASS()
class UHarnessSubtitles : public UTalmerSubtitleWidget
{
	GENERATED_BODY()
};

// The main menu with the entry events a game would override, counting what they see. The counts
// are shared by every instance and never reset, so they also cover menus that were rebuilt.
UCLASS()
class UHarnessMainMenu : public UTalmerMainMenu
{
	GENERATED_BODY()

public:
	static int32 GetEntriesAboutToRun() { return EntriesAboutToRun; }
	static int32 GetEntriesRun() { return EntriesRun; }
	static FName GetLastMenuEvent() { return LastMenuEvent; }

protected:
	// UTalmerEntryMenu
	bool OnBeforeEntry_Implementation(const FTalmerMenuEntry& Entry) override;
	void OnAfterEntry_Implementation(const FTalmerMenuEntry& Entry) override;
	void OnMenuEvent_Implementation(FName EventName) override;

private:
	static int32 EntriesAboutToRun;
	static int32 EntriesRun;
	static FName LastMenuEvent;
	// What a game's before-entry event would answer against; nothing sets it.
	static bool bVetoEntries;
};

// A screen whose own tree is a single empty overlay: no content slot and no hint bar of the base.
UCLASS()
class UHarnessCustomScreen : public UTalmerScreen
{
	GENERATED_BODY()

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
};
