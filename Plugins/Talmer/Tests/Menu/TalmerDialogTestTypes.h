#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerMenuEntry.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "Save/TalmerSaveScreen.h"
#include "UObject/Object.h"

#include "TalmerDialogTestTypes.generated.h"

// A project's own dialog and prompt: subclasses of the plugin's, which the menus must accept.
UCLASS()
class UTalmerProjectDialog : public UTalmerDialog
{
	GENERATED_BODY()
};

UCLASS()
class UTalmerProjectTextPrompt : public UTalmerTextInputDialog
{
	GENERATED_BODY()
};

UCLASS()
class UTalmerProjectCreditsScreen : public UTalmerCreditsScreen
{
	GENERATED_BODY()
};

// Notes the mode it had when it was first shown.
UCLASS()
class UTalmerProjectSaveScreen : public UTalmerSaveScreen
{
	GENERATED_BODY()

public:
	int32 ShownInSaveMode = -1;

	void OnShown() override
	{
		ShownInSaveMode = bSaveMode ? 1 : 0;
		Super::OnShown();
	}
};

struct FTalmerShownLock
{
	bool bLocked = false;
	FString Reason;
};

// A main menu whose entries show only their lock state: each rebuild records what every entry shows.
UCLASS()
class UTalmerLockProbeMenu : public UTalmerMainMenu
{
	GENERATED_BODY()

public:
	TArray<FTalmerMenuEntry> Entries;
	TArray<FTalmerShownLock> Shown;
	int32 Refreshes = 0;

	void RefreshEntries() override
	{
		++Refreshes;
		Shown.Reset();
		for (const FTalmerMenuEntry& Entry : Entries)
		{
			FTalmerShownLock& State = Shown.AddDefaulted_GetRef();
			FText Reason;
			GetEntryLockState(Entry, State.bLocked, Reason);
			State.Reason = Reason.ToString();
		}
	}
};

// Hears a dialog's script event.
UCLASS()
class UTalmerDialogResultListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FName> Results;

	UFUNCTION()
	void HandleResult(FName ButtonId)
	{
		Results.Add(ButtonId);
	}
};

// Hears what a script's text prompt reports.
UCLASS()
class UTalmerTextPinListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Heard;

	UFUNCTION()
	void HandleConfirmed(const FString& Text)
	{
		Heard.Add(TEXT("yes:") + Text);
	}

	UFUNCTION()
	void HandleCancelled(const FString& Text)
	{
		Heard.Add(TEXT("no:") + Text);
	}
};

// Hears what a script's confirmation reports.
UCLASS()
class UTalmerConfirmPinListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Heard;

	UFUNCTION()
	void HandleConfirmed(FName ButtonId)
	{
		Heard.Add(TEXT("yes:") + ButtonId.ToString());
	}

	UFUNCTION()
	void HandleCancelled(FName ButtonId)
	{
		Heard.Add(TEXT("no:") + ButtonId.ToString());
	}
};
