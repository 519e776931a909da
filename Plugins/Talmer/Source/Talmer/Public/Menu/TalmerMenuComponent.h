#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Menu/TalmerStartScreen.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerMenuComponent.generated.h"

class APlayerController;
class USoundBase;
class UTalmerMenuSubsystem;

// Placed on an actor of a level, it opens the level's front end for its local player once play
// begins: the start screen (after the start gates), the level's menu music, and the pause menu
// while the level is in play. A player that is not ready at begin play is waited for, every frame
// for up to five seconds, also while the game is paused.
UCLASS(ClassGroup = (Talmer), meta = (BlueprintSpawnableComponent))
class TALMER_API UTalmerMenuComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTalmerMenuComponent();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerStartScreen StartScreen;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bOverrideMenuMusic;

	// Used with bOverrideMenuMusic; none means silence.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	USoundBase* MenuMusic;

	// The pause keys open the pause menu while this component is in play.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bEnablePauseMenu;

	// The menu of the player the component opened for; null before that or once a link is gone.
	UFUNCTION(BlueprintPure)
	UTalmerMenuSubsystem* GetMenu() const;

	UFUNCTION(BlueprintPure)
	APlayerController* GetPlayer() const;

	// How long the component may wait for its player.
	static constexpr float MaxActivationSeconds = 5.f;

	// UActorComponent
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	// Whether the component is done: activated, or nothing to do for a remote player's controller.
	bool TryActivate();
	APlayerController* FindPlayerController() const;

	TWeakObjectPtr<APlayerController> PlayerController;
	bool bActivated = false;
	float ActivationSeconds = 0.f;
};
