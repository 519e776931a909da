/*
 * Runs the screen where players sharing one machine join with their controllers, pick a color and
 * mark themselves ready. Showing it cuts the game down to the first player with one slot, then
 * installs a key hook. Keys that pass the hook's filter edit the slot list in the local players
 * subsystem, and each change rebuilds the cards from that list. StartLocalGame turns the slots
 * into engine players and opens the map. The list belongs to the subsystem rather than the screen,
 * so it is still there once the screens have closed.
 */
#include "Frontend/TalmerLocalJoinScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Frontend/TalmerLocalPlayersSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerColorPalette.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr int32 PaletteSize = TalmerUI::ColorPaletteSize;
	constexpr float NotReadyToastSeconds = 3.f;

	// None also covers the color keys; ColorStep tests those separately.
	enum class EJoinKey : uint8
	{
		None,
		JoinOrReady,
		Leave,
	};

	// Controller 0 is also the keyboard, so its keyboard keys count as its pad's.
	EJoinKey ClassifyKey(int32 ControllerId, const FKey& Key)
	{
		if (Key == EKeys::Gamepad_FaceButton_Bottom || (ControllerId == 0 && (Key == EKeys::Enter || Key == EKeys::SpaceBar)))
		{
			return EJoinKey::JoinOrReady;
		}
		return Key == EKeys::Gamepad_FaceButton_Right ? EJoinKey::Leave : EJoinKey::None;
	}

	// Returns -1 or 1 for a step left or right through the palette, and 0 for keys that do not
	// change the color. The keyboard arrows count for controller 0 alone.
	int32 ColorStep(int32 ControllerId, const FKey& Key)
	{
		if (Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_LeftStick_Left || (ControllerId == 0 && Key == EKeys::Left))
		{
			return -1;
		}
		if (Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_LeftStick_Right || (ControllerId == 0 && Key == EKeys::Right))
		{
			return 1;
		}
		return 0;
	}

	// Brings an index back into 0 to PaletteSize - 1. In C++ the remainder keeps the sign of its
	// left side, so stepping left from 0 gives -1; adding PaletteSize and taking the remainder
	// again turns that into the last color. An index equal to PaletteSize becomes 0.
	int32 WrapColor(int32 ColorIndex)
	{
		return ((ColorIndex % PaletteSize) + PaletteSize) % PaletteSize;
	}

	FLinearColor PlayerColor(int32 ColorIndex)
	{
		return TalmerUI::GetPaletteColor(ColorIndex);
	}

	// The number of slots shown and of players who may join. Slots past the engine's limit would
	// list players it refuses to create.
	int32 GetMaxLocalPlayers()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		// The lower bound of 1 keeps the first player's card even if the setting is zero or
		// negative. Without settings the engine's own limit applies.
		return FMath::Clamp(Project ? Project->MaxLocalPlayers : UGameInstance::MaxLocalPlayers, 1, UGameInstance::MaxLocalPlayers);
	}

	// The screen whose callable the join hook holds. Another screen's end must not take the hook
	// from the one that is showing now.
	TWeakObjectPtr<UTalmerLocalJoinScreen>& HookOwner()
	{
		// One value shared by all instances of the screen. It is weak, so a destroyed screen reads
		// as invalid instead of leaving a dangling pointer.
		static TWeakObjectPtr<UTalmerLocalJoinScreen> Owner;
		return Owner;
	}
}

UTalmerLocalJoinScreen::UTalmerLocalJoinScreen()
{
	Transition = ETalmerTransition::SlideFromBottom;
	// Every showing starts from the first player alone; a pooled one would show last game's cards.
	bPoolable = false;
}

// Also false when the screen has no owning player or game instance, so OnShown then closes it as
// well.
bool UTalmerLocalJoinScreen::IsOwnedByFirstPlayer() const
{
	const ULocalPlayer* Owner = GetOwningLocalPlayer();
	const UGameInstance* GameInstance = Owner ? Owner->GetGameInstance() : nullptr;
	return GameInstance && GameInstance->GetFirstGamePlayer() == Owner;
}

void UTalmerLocalJoinScreen::OnShown()
{
	// The screen removes every other local player; opened from another player's stack it would
	// remove the first and decide for everyone, so it leaves at once and changes nothing.
	if (!IsOwnedByFirstPlayer())
	{
		Super::OnShown();
		CloseScreen();
		return;
	}
	// The slots are reset before the hook goes in, so the first key already meets a fresh list.
	// RefreshSlots comes after both and draws the cards from it.
	ResetToFirstPlayer();
	TWeakObjectPtr<UTalmerLocalJoinScreen> WeakThis(this);
	// The callable can outlive the screen, so it holds a weak pointer and returns false once the
	// screen is gone. True means the key was taken here; false lets it go on to the menu.
	TalmerInput::LocalJoinKeyHook() = [WeakThis](int32 ControllerId, const FKey& Key, bool bIsRepeat)
	{
		UTalmerLocalJoinScreen* Screen = WeakThis.Get();
		return Screen && Screen->FilterHookKey(ControllerId, Key, bIsRepeat);
	};
	HookOwner() = this;
	RefreshSlots();
	Super::OnShown();
}

// Leaves one engine player and one default slot. Controller 0 cannot join through HandleJoinKey,
// so the first player's slot has to be created here. Without the subsystem it returns before
// removing anyone.
void UTalmerLocalJoinScreen::ResetToFirstPlayer()
{
	UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(GetOwningPlayer());
	if (!LocalPlayers)
	{
		return;
	}
	const ULocalPlayer* Owner = GetOwningLocalPlayer();
	if (UGameInstance* GameInstance = Owner ? Owner->GetGameInstance() : nullptr)
	{
		// A copy: each removal changes the engine's list.
		const TArray<TObjectPtr<ULocalPlayer>> Players = GameInstance->GetLocalPlayers();
		// Runs from the end and stops before index 0, which is the first player. With three
		// players, indexes 2 and 1 are removed.
		for (int32 Index = Players.Num() - 1; Index > 0; --Index)
		{
			// The owner's stack holds this screen; removing it would take the screen away too.
			if (Players[Index] && Players[Index] != Owner)
			{
				GameInstance->RemoveLocalPlayer(Players[Index]);
			}
		}
	}
	LocalPlayers->Slots.Reset();
	LocalPlayers->Slots.Add(FTalmerLocalSlot());
}

void UTalmerLocalJoinScreen::NativeDestruct()
{
	// If a newer screen has been shown before this one is destroyed, the owner is that newer
	// screen and its hook stays. The hook is cleared only when this screen owns it or its owner no
	// longer exists.
	if (!HookOwner().IsValid() || HookOwner().Get() == this)
	{
		TalmerInput::LocalJoinKeyHook() = nullptr;
		HookOwner() = nullptr;
	}
	Super::NativeDestruct();
}

bool UTalmerLocalJoinScreen::FilterHookKey(int32 ControllerId, const FKey& Key, bool bIsRepeat)
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	// Repeats are refused because a held button would otherwise flip the ready state again and
	// again. The top screen test leaves keys to whatever covers this screen, and bClosing stops
	// changes to the slots while it goes away.
	if (bIsRepeat || bClosing || !Menu || TalmerMenu::GetTopScreen(Menu) != this)
	{
		return false;
	}
	return HandleJoinKey(ControllerId, Key);
}

// Applies one key press to the slot list and returns true if the key was taken. A controller that
// has a slot changes its own slot; one without can only join. Once the subsystem is found, every
// key from a controller above 0 is taken, while a key from controller 0 is taken only if it
// changed the slot.
bool UTalmerLocalJoinScreen::HandleJoinKey(int32 ControllerId, const FKey& Key)
{
	UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(GetOwningPlayer());
	if (!LocalPlayers)
	{
		return false;
	}
	// Pads without a player have no menu to fall back on; only the first player's keys go on.
	const bool bOtherPad = ControllerId > 0;
	const EJoinKey Kind = ClassifyKey(ControllerId, Key);
	const int32 Step = ColorStep(ControllerId, Key);
	TArray<FTalmerLocalSlot>& Slots = LocalPlayers->Slots;
	// Slots are found by controller, not by position: controller 3 may hold slot 1 if it joined
	// second.
	const int32 SlotIndex = Slots.IndexOfByPredicate([ControllerId](const FTalmerLocalSlot& Slot)
													 { return Slot.ControllerId == ControllerId; });
	if (SlotIndex != INDEX_NONE)
	{
		FTalmerLocalSlot& Slot = Slots[SlotIndex];
		// Being ready locks the color. A color key pressed while ready falls through to the last
		// branch and changes nothing.
		if (Step != 0 && !Slot.bReady)
		{
			Slot.ColorIndex = WrapColor(Slot.ColorIndex + Step);
			PlayMenuSound(ETalmerUISound::SliderTick);
		}
		else if (Kind == EJoinKey::JoinOrReady)
		{
			Slot.bReady = !Slot.bReady;
			PlayMenuSound(Slot.bReady ? ETalmerUISound::ToggleOn : ETalmerUISound::ToggleOff);
		}
		else if (Kind == EJoinKey::Leave && bOtherPad)
		{
			// Leaving takes two presses for a ready player: the first withdraws the ready state,
			// the second gives up the slot.
			if (Slot.bReady)
			{
				Slot.bReady = false;
			}
			else
			{
				// Later players move up one place, and so one card to the left. Slot refers into
				// this array and must not be used after the removal.
				Slots.RemoveAt(SlotIndex);
			}
			PlayMenuSound(ETalmerUISound::Back);
		}
		else
		{
			return bOtherPad;
		}
		RefreshSlots();
		return true;
	}
	if (Kind != EJoinKey::JoinOrReady || !bOtherPad)
	{
		return bOtherPad;
	}
	// A full list still takes the key, but without a sound or a redraw.
	if (Slots.Num() >= GetMaxLocalPlayers())
	{
		return true;
	}
	FTalmerLocalSlot& Joined = Slots.AddDefaulted_GetRef();
	Joined.ControllerId = ControllerId;
	// Num already counts the new slot, so the second player to join starts with color 1 and the
	// third with color 2.
	Joined.ColorIndex = Slots.Num() - 1;
	PlayMenuSound(ETalmerUISound::Confirm);
	RefreshSlots();
	return true;
}

// Checks that everyone is ready, closes the menu, creates the missing engine players and then
// opens the map. The players are created before travel starts.
void UTalmerLocalJoinScreen::StartLocalGame()
{
	UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(GetOwningPlayer());
	// A missing subsystem counts as not ready, so LocalPlayers is never null past the early return
	// below. One ready player is enough to start.
	const bool bAllReady = LocalPlayers && !LocalPlayers->Slots.ContainsByPredicate([](const FTalmerLocalSlot& Slot)
																					{ return !Slot.bReady; });
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!bAllReady)
	{
		PlayMenuSound(ETalmerUISound::Error);
		if (Menu)
		{
			TalmerMenu::ShowToast(Menu, TalmerText::Get(TEXT("Menu.LocalPlay")), TalmerText::Get(TEXT("Local.NotReady")), NotReadyToastSeconds, false);
		}
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	TSoftObjectPtr<UWorld> Map;
	if (Project)
	{
		// The map for local play is optional; when it is not set, the game uses the map for a new
		// game.
		Map = Project->LocalPlayMap.ToSoftObjectPath().IsNull() ? Project->NewGameMap : Project->LocalPlayMap;
	}
	if (Menu)
	{
		TalmerMenu::CloseAllScreens(Menu);
	}
	const ULocalPlayer* Owner = GetOwningLocalPlayer();
	const UGameInstance* GameInstance = Owner ? Owner->GetGameInstance() : nullptr;
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (World)
	{
		TArray<FTalmerLocalSlot>& Slots = LocalPlayers->Slots;
		// Index moves on only when a slot is kept. If slot 1 of three is refused, the third slot
		// moves to index 1 and is checked on the next pass.
		for (int32 Index = 0; Index < Slots.Num();)
		{
			const int32 ControllerId = Slots[Index].ControllerId;
			// The tests run in order: controller 0 belongs to the first player, who already
			// exists, and CreatePlayer is called only for a controller that has no player yet.
			if (ControllerId > 0 && !UGameplayStatics::GetPlayerControllerFromID(World, ControllerId) &&
				!UGameplayStatics::CreatePlayer(World, ControllerId, true))
			{
				// The game reads the slots after travel; a player the engine refused is not playing.
				Slots.RemoveAt(Index);
				continue;
			}
			++Index;
		}
	}
	if (!Map.ToSoftObjectPath().IsNull())
	{
		if (UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(this))
		{
			// OpenLevel is given the package name, so an object path such as
			// /Game/Maps/Arena.Arena is shortened to /Game/Maps/Arena.
			Loading->OpenLevel(Map.ToSoftObjectPath().GetLongPackageName(), FString());
		}
	}
}

bool UTalmerLocalJoinScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action == ETalmerMenuAction::Primary)
	{
		StartLocalGame();
		return true;
	}
	// Primary counts as handled even when the start was refused. Of the other actions, only Back
	// reaches the base class.
	return Action == ETalmerMenuAction::Back && Super::HandleMenuAction(Action);
}

void UTalmerLocalJoinScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	FTalmerHint Color(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Local.Color")));
	// Colors change with left and right only, so the hint asks for the horizontal form.
	Color.bHorizontal = true;
	OutHints.Add(Color);
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(TEXT("Lobby.ToggleReady"))));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Level.Start"))));
	AddBackHint(OutHints);
}

// Throws away all cards and builds them again from the slot list, so it must follow every change
// to that list. With a maximum of four and two slots, cards 0 and 1 show players and cards 2 and 3
// invite others to join.
void UTalmerLocalJoinScreen::RefreshSlots()
{
	const UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(GetOwningPlayer());
	if (!SlotRow || !WidgetTree || !LocalPlayers)
	{
		return;
	}
	SlotRow->ClearChildren();
	const int32 MaxPlayers = GetMaxLocalPlayers();
	bool bEveryoneReady = true;
	for (int32 CardIndex = 0; CardIndex < MaxPlayers; ++CardIndex)
	{
		const FTalmerLocalSlot* Slot = LocalPlayers->Slots.IsValidIndex(CardIndex) ? &LocalPlayers->Slots[CardIndex] : nullptr;
		AddSlotCard(CardIndex, Slot);
		// Empty places do not hold the others back, which matches the test in StartLocalGame.
		bEveryoneReady = bEveryoneReady && (!Slot || Slot->bReady);
	}
	if (StatusText)
	{
		StatusText->SetText(bEveryoneReady ? TalmerText::Get(TEXT("Local.AllReady"))
										   : TalmerText::Format2(TEXT("Local.Status"), FText::AsNumber(LocalPlayers->Slots.Num()), FText::AsNumber(MaxPlayers)));
	}
	RefreshHints();
}

// Builds one card and appends it to SlotRow. A null Slot means a free place.
void UTalmerLocalJoinScreen::AddSlotCard(int32 CardIndex, const FTalmerLocalSlot* Slot)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	UWidgetTree* Tree = WidgetTree;
	const bool bJoined = Slot != nullptr;
	const bool bReady = bJoined && Slot->bReady;
	const FLinearColor Color = bJoined ? PlayerColor(Slot->ColorIndex) : Style->Border;

	// The parts get no fixed names, because the same card is built several times in one tree and
	// nothing looks them up later.
	USizeBox* Card = TalmerUI::MakeSizeBox(Tree, NAME_None, 260.f, 320.f);
	UOverlay* Layers = TalmerUI::Construct<UOverlay>(Tree, NAME_None);
	TalmerUI::AddChild(Card, Layers);
	TalmerUI::AddChild(Layers, TalmerUI::MakeImage(Tree, NAME_None, TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, bJoined ? Style->SurfaceHighlight : Style->Surface)));
	// An overlay draws its children in the order they were added, so the outline lies over the
	// panel and the column over both. The outline takes the player's color only once they are
	// ready.
	TalmerUI::AddChild(Layers, TalmerUI::MakeImage(Tree, NAME_None, TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, bReady ? Color : Style->Border)));

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, NAME_None);
	TalmerUI::AddChild(Layers, Column, HAlign_Center, VAlign_Center, FMargin(16.f));
	TalmerUI::AddChild(Column,
					   TalmerUI::MakeText(Tree, NAME_None, TalmerText::Format(TEXT("Local.Player"), FText::AsNumber(CardIndex + 1)), ETalmerFont::Label,
										  bJoined ? Color : Style->TextMuted, ETextJustify::Center),
					   HAlign_Center, VAlign_Fill);
	const FSlateBrush Icon = bJoined ? TalmerUI::MakeIconBrush(ETalmerTexture::Circle, FVector2D(84.f, 84.f), Color)
									 : TalmerUI::MakeIconBrush(ETalmerTexture::Ring, FVector2D(84.f, 84.f), Style->TextMuted.CopyWithNewOpacity(0.5f));
	TalmerUI::AddChild(Column, TalmerUI::MakeImage(Tree, NAME_None, Icon), HAlign_Center, VAlign_Fill, FMargin(0.f, 24.f));
	const TCHAR* StateKey = bReady ? TEXT("Lobby.Ready") : bJoined ? TEXT("Local.PickColor")
																   : TEXT("Local.PressToJoin");
	UTextBlock* State = TalmerUI::MakeText(Tree, NAME_None, TalmerText::Get(StateKey), ETalmerFont::Body, bReady ? Style->Text : Style->TextMuted, ETextJustify::Center);
	if (State)
	{
		State->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(Column, State, HAlign_Fill, VAlign_Fill);

	TalmerUI::AddChild(SlotRow, Card, HAlign_Center, VAlign_Center, FMargin(10.f, 0.f));
}

// Creates the row empty; RefreshSlots fills it when the screen is shown. The names given to the
// row and the status text must match those in BindWidgets.
void UTalmerLocalJoinScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Frame = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.LocalPlay")));
	if (!Frame || !Style)
	{
		return;
	}
	TalmerUI::AddChild(Frame, TalmerUI::MakeText(Tree, TEXT("StatusText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted), HAlign_Left, VAlign_Fill,
					   FMargin(0.f, 0.f, 0.f, 24.f));
	TalmerUI::AddChild(Frame, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("SlotRow")), HAlign_Center, VAlign_Center, FMargin(), 1.f);
	TalmerUI::AddFooter(Tree, Frame);
}

// RefreshSlots copes with either widget missing: without the row it draws nothing, and without the
// status text it skips only that line.
void UTalmerLocalJoinScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(SlotRow, TEXT("SlotRow"));
	FindNamedWidget(StatusText, TEXT("StatusText"));
}
