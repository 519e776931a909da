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

UTalmerSessionSubsystem* UTalmerSessionSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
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
