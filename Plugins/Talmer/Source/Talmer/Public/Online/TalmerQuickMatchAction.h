#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionActions.h"
#include "Templates/Function.h"

#include "TalmerQuickMatchAction.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerQuickMatchPin, const FText&, Status);

// One-button matchmaking: searches with the filter, joins the best open game, and when there is
// none (or the search failed at the service) and hosting is allowed, hosts with the host settings.
// A success fires OnJoined or OnHosted and then OnSuccess; every outcome fires one of OnSuccess
// or OnFailure. Only the search can be cancelled: a join or a host, once begun, runs to its end.
UCLASS()
class TALMER_API UTalmerQuickMatchAction : public UTalmerSessionAction
{
	GENERATED_BODY()

public:
	typedef TFunction<void(const FText&)> FStatusCallback;
	typedef TFunction<void(ETalmerSessionFailure, bool)> FDoneCallback;

	UPROPERTY(BlueprintAssignable)
	FTalmerSessionPin OnJoined;

	UPROPERTY(BlueprintAssignable)
	FTalmerSessionPin OnHosted;

	UPROPERTY(BlueprintAssignable)
	FTalmerQuickMatchPin OnStatus;

	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerQuickMatchAction* QuickMatch(UObject* WorldContext, const FTalmerSessionFilter& Filter, const FTalmerSessionSettings& HostSettings, bool bHostIfNoneFound);

	// Stops a running search, which ends the quick match with Cancelled; nothing at any other time.
	UFUNCTION(BlueprintCallable)
	void Cancel();

	// The game to join among games already filtered and sorted by Filter: never a full, locked or
	// incompatible one, whatever the filter hides; of the others that fit the filter, one in the
	// lobby first, then more players, then the lower ping, then the earlier. INDEX_NONE for none.
	static int32 PickGame(const TArray<FTalmerSessionResult>& Games, const FTalmerSessionFilter& Filter);

	// UBlueprintAsyncActionBase
	void Activate() override;

	bool IsSearching() const { return bSearching; }

	// For native owners (the quick-match screen); set before activation.
	FStatusCallback NativeStatus;
	// Called with the outcome and whether it hosted, before OnSuccess or OnFailure.
	FDoneCallback NativeDone;

private:
	void HandleSearchDone(ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Games);
	void ReportStatus(const TCHAR* Key);
	void Finish(ETalmerSessionFailure Code, bool bHosted);
	UTalmerSessionSubsystem::FDone MakeStepCompletion(bool bHosted);

	FTalmerSessionFilter Filter;
	FTalmerSessionSettings HostSettings;
	bool bHostIfNoneFound = true;
	bool bFinished = false;
	bool bSearching = false;
};
