#pragma once

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "CoreMinimal.h"
#include "Types/TalmerInputDevice.h"
#include "Style/TalmerStyleTypes.h"

#include "TalmerUserWidget.generated.h"

class UTalmerMenuSubsystem;
class UTalmerSettingsSubsystem;
class UWidgetTree;

// The base of every widget of the interface, screens included. A widget whose tree is empty builds
// its default tree of named widgets in code, and every widget binds its members to the widgets of
// those names, so everything works without designer assets while a designer's own tree still
// binds by name.
UCLASS(Abstract, config = Engine)
class TALMER_API UTalmerUserWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UTalmerUserWidget();

	// The menu state of the widget's owning local player; null without one.
	UFUNCTION(BlueprintPure)
	UTalmerMenuSubsystem* GetMenu() const;

	// The settings of the widget's game instance; null outside a game.
	UFUNCTION(BlueprintPure)
	UTalmerSettingsSubsystem* GetSettings() const;

	// The device the owning player used last; KeyboardMouse when no menu subsystem records one.
	UFUNCTION(BlueprintPure)
	ETalmerInputDevice GetInputDevice() const;

	// Plays a UI sound of the style through the shared throttle. Count and beyond play nothing.
	UFUNCTION(BlueprintCallable)
	void PlayMenuSound(ETalmerUISound Sound) const;

	bool AreWidgetsBound() const { return bWidgetsBound; }

protected:
	// Builds the class's default tree into Tree; runs only when the tree has no root yet.
	virtual void BuildDefaultTree(UWidgetTree* Tree) {}
	// Stores the named widgets of the tree in the class's members (see FindNamedWidget).
	virtual void BindWidgets() {}

	// UUserWidget
	void NativeOnInitialized() override;
	void NativePreConstruct() override;

	// Fills an empty Member with the tree's widget called Name when it is a T; a widget of that
	// name but another class leaves the member empty. A member already set stays as it is.
	template <typename T>
	T* FindNamedWidget(TObjectPtr<T>& Member, FName Name) const
	{
		if (Member)
		{
			return Member.Get();
		}
		if (!WidgetTree)
		{
			return nullptr;
		}
		Member = Cast<T>(WidgetTree->FindWidget(Name));
		return Member.Get();
	}
	template <typename T>
	T* FindNamedWidget(T*& Member, FName Name) const
	{
		if (!Member && WidgetTree)
		{
			Member = Cast<T>(WidgetTree->FindWidget(Name));
		}
		return Member;
	}

private:
	// Set once binding ran during initialisation, so pre-construction does not bind again.
	bool bWidgetsBound = false;
};
