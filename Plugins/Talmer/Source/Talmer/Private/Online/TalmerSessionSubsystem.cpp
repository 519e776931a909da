#include "Online/TalmerSessionSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

UTalmerSessionSubsystem* UTalmerSessionSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
}

FText UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure Reason)
{
	const TCHAR* Key = TEXT("MP.Failed");
	switch (Reason)
	{
		case ETalmerSessionFailure::None:
			return FText::GetEmpty();
		case ETalmerSessionFailure::NoOnlineService:
			Key = TEXT("MP.Unavailable");
			break;
		case ETalmerSessionFailure::Busy:
			Key = TEXT("MP.Error.Busy");
			break;
		case ETalmerSessionFailure::CreateFailed:
			Key = TEXT("MP.Error.Create");
			break;
		case ETalmerSessionFailure::SearchFailed:
			Key = TEXT("MP.Error.Search");
			break;
		case ETalmerSessionFailure::NotFound:
			Key = TEXT("MP.Error.NotFound");
			break;
		case ETalmerSessionFailure::SessionFull:
			Key = TEXT("MP.Error.Full");
			break;
		case ETalmerSessionFailure::WrongPassword:
			Key = TEXT("MP.Error.Password");
			break;
		case ETalmerSessionFailure::IncompatibleVersion:
			Key = TEXT("MP.Error.Version");
			break;
		case ETalmerSessionFailure::Cancelled:
			Key = TEXT("MP.Error.Cancelled");
			break;
		case ETalmerSessionFailure::NotInSession:
			Key = TEXT("MP.Error.NoSession");
			break;
		case ETalmerSessionFailure::NotHost:
			Key = TEXT("MP.Error.NotHost");
			break;
		case ETalmerSessionFailure::UpdateFailed:
			Key = TEXT("MP.Error.Update");
			break;
		case ETalmerSessionFailure::DestroyFailed:
			Key = TEXT("MP.Error.Leave");
			break;
		case ETalmerSessionFailure::Kicked:
			Key = TEXT("MP.Error.Kicked");
			break;
		case ETalmerSessionFailure::ConnectionLost:
			Key = TEXT("MP.Error.Lost");
			break;
		case ETalmerSessionFailure::Timeout:
			Key = TEXT("MP.Error.Timeout");
			break;
		case ETalmerSessionFailure::JoinFailed:
		case ETalmerSessionFailure::ConnectionFailed:
			// The player cannot tell a refused join from a failed connection, nor act differently.
			break;
	}
	return TalmerText::Get(Key);
}

FString UTalmerSessionSubsystem::GetPlayerName() const
{
	FString Name;
	if (FParse::Value(FCommandLine::Get(), TEXT("TalmerPlayerName="), Name) && !Name.IsEmpty())
	{
		return Name;
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (const UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr)
	{
		Name = Settings->GetString(FName(TEXT("Profile.Name")), FString());
		if (!Name.IsEmpty())
		{
			return Name;
		}
	}
	const APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (const ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr)
	{
		Name = Player->GetNickname();
		if (!Name.IsEmpty())
		{
			return Name;
		}
	}
	return FPlatformProcess::ComputerName();
}
