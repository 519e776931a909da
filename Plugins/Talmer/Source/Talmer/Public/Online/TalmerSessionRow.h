#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerPressableCard.h"

#include "TalmerSessionRow.generated.h"

class UImage;
class UTalmerMultiplayerScreen;
class UTextBlock;

// One found game in the server browser. Accepting it (Enter, space, the gamepad's bottom face
// button, or a click) asks the browser to join the game it shows.
UCLASS()
class TALMER_API UTalmerSessionRow : public UTalmerPressableCard
{
	GENERATED_BODY()

public:
	UTalmerSessionRow();

	void Setup(UTalmerMultiplayerScreen* InBrowser, const FTalmerSessionResult& InSession);

	// Only drawn at full opacity when this build can join it.
	static constexpr float IncompatibleOpacity = 0.55f;

	UPROPERTY(Transient)
	TObjectPtr<UImage> AccentBar;

	UPROPERTY(Transient)
	TObjectPtr<UImage> LockIcon;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NameText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> MapText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> ModeText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PlayersText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PingText;

	// A full copy, with the service's handle, so the row can still be joined after a new search.
	UPROPERTY(Transient, BlueprintReadOnly)
	FTalmerSessionResult Session;

protected:
	// UTalmerPressableCard
	void HandleActivated() override;
	void ApplyHighlight(const UTalmerStyleLook& Style) override;

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	TWeakObjectPtr<UTalmerMultiplayerScreen> Browser;
};
