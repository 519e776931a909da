#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "BenchMenuTypes.generated.h"

// A screen of the size a menu has: a title over twelve rows of label and value, under a frame.
UCLASS()
class UBenchMenuScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UBenchMenuScreen();

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
};

// A second class, so a push can miss the pool (the pool reuses only a screen of the same class).
UCLASS()
class UBenchOtherScreen : public UBenchMenuScreen
{
	GENERATED_BODY()
};

// The main menu's column: seven menu buttons under a title.
UCLASS()
class UBenchButtonMenuScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	static constexpr int32 NumButtons = 7;
	static const TCHAR* const ButtonNames[NumButtons];

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
};
