#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Frontend/TalmerMenuEntry.h"

#include "TalmerMenuLayout.generated.h"

// The entries of the main menu and of the pause menu, top to bottom. A project points its
// MenuLayout setting at an asset of this class to choose, order, relabel and lock them. The
// constructor fills both lists with the built-in entries, so a new asset starts from them and the
// class default object is the menus of a project without a layout.
UCLASS(BlueprintType)
class TALMER_API UTalmerMenuLayout : public UDataAsset
{
	GENERATED_BODY()

public:
	UTalmerMenuLayout();

	// The project's MenuLayout when it loads as a menu layout, else the class default object.
	// The loaded asset is kept until the setting names another one; a path that did not load is
	// tried again on the next call. Never null.
	static UTalmerMenuLayout* Get();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FTalmerMenuEntry> MainMenu;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FTalmerMenuEntry> PauseMenu;
};
