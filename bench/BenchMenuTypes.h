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

// A list screen: a scroll box of NumRows buttons (label and detail), most of them out of view
// once there are more than a screenful, as a long list of saves or sessions is.
UCLASS()
class UBenchRowsScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// The rows the next screen built gets.
	static int32 NumRows;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
};
