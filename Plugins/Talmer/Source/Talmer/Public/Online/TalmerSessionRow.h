#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerSessionRow.generated.h"

class UImage;
class UTalmerMultiplayerScreen;
class UTextBlock;

// One found game in the server browser. Accepting it (Enter, space, the gamepad's bottom face
// button, or a click) asks the browser to join the game it shows.
UCLASS()
class TALMER_API UTalmerSessionRow : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	void Setup(UTalmerMultiplayerScreen* InBrowser, const FTalmerSessionResult& InSession);

	float GetHighlightAmount() const { return HighlightAmount; }
	bool IsPressed() const { return bPressed; }

	// Only drawn at full opacity when this build can join it.
	static constexpr float IncompatibleOpacity = 0.55f;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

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
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
	void Join();
	void ApplyHighlight();

	TWeakObjectPtr<UTalmerMultiplayerScreen> Browser;
	float HighlightAmount = 0.f;
	bool bHovered = false;
	bool bFocused = false;
	bool bPressed = false;
};
