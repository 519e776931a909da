#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionSubsystem.h"
#include "UObject/Object.h"

#include "TalmerSessionTestTypes.generated.h"

// Writes every session event it hears as one line ("Created false Busy"), in order.
UCLASS()
class UTalmerSessionEventLog : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UTalmerSessionSubsystem* Sessions)
	{
		Sessions->OnSessionCreated.AddDynamic(this, &UTalmerSessionEventLog::HandleCreated);
		Sessions->OnSessionsSearched.AddDynamic(this, &UTalmerSessionEventLog::HandleSearched);
		Sessions->OnSessionDestroyed.AddDynamic(this, &UTalmerSessionEventLog::HandleDestroyed);
		Sessions->OnSessionUpdated.AddDynamic(this, &UTalmerSessionEventLog::HandleUpdated);
		Sessions->OnSessionLost.AddDynamic(this, &UTalmerSessionEventLog::HandleLost);
		Sessions->OnGamesFound.AddDynamic(this, &UTalmerSessionEventLog::HandleFound);
		Sessions->OnHostResult.AddDynamic(this, &UTalmerSessionEventLog::HandleHostResult);
	}

	UFUNCTION()
	void HandleCreated(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Created"), bSuccess, Reason); }
	UFUNCTION()
	void HandleSearched(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Searched"), bSuccess, Reason); }
	UFUNCTION()
	void HandleDestroyed(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Destroyed"), bSuccess, Reason); }
	UFUNCTION()
	void HandleUpdated(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Updated"), bSuccess, Reason); }
	UFUNCTION()
	void HandleLost(ETalmerSessionFailure Reason) { Lines.Add(FString::Printf(TEXT("Lost %s"), *Name(Reason))); }
	UFUNCTION()
	void HandleFound(bool bSuccess) { Lines.Add(FString::Printf(TEXT("Found %s"), bSuccess ? TEXT("true") : TEXT("false"))); }
	UFUNCTION()
	void HandleHostResult(bool bSuccess) { Lines.Add(FString::Printf(TEXT("HostResult %s"), bSuccess ? TEXT("true") : TEXT("false"))); }

	static FString Name(ETalmerSessionFailure Reason)
	{
		const UEnum* Enum = StaticEnum<ETalmerSessionFailure>();
		return Enum ? Enum->GetNameStringByValue(static_cast<int64>(Reason)) : FString::FromInt(static_cast<int32>(Reason));
	}

	TArray<FString> Lines;

private:
	void Add(const TCHAR* Event, bool bSuccess, ETalmerSessionFailure Reason)
	{
		Lines.Add(FString::Printf(TEXT("%s %s %s"), Event, bSuccess ? TEXT("true") : TEXT("false"), *Name(Reason)));
	}
};
