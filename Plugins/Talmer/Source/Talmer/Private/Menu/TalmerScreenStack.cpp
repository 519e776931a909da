#include "Menu/TalmerScreenStack.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Rendering/DrawElements.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "Templates/UnrealTemplate.h"
#include "UObject/GCObject.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	// A closed or made-ahead screen a push of Class may show: only one built with the current look.
	bool IsReadyToShow(const UTalmerScreen* Screen, const UClass* Class, int32 StyleVersion)
	{
		return IsValid(Screen) && Screen->GetClass() == Class && !Screen->IsInViewport() && Screen->StyleVersion == StyleVersion;
	}

	bool ArePoolsEnabled()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings && Settings->bPoolScreens;
	}

	// The backdrop blur of a screen: the one named "Blur" right under its root, holding nothing, so
	// it covers the screen and can be drawn elsewhere without taking anything with it.
	UBackgroundBlur* FindBackdropBlur(const UTalmerScreen* Screen)
	{
		UWidgetTree* Tree = Screen ? Screen->WidgetTree : nullptr;
		UBackgroundBlur* Blur = Tree ? Tree->FindWidget<UBackgroundBlur>(TEXT("Blur")) : nullptr;
		if (!Blur || Blur->GetChildrenCount() > 0 || !Tree->RootWidget || Blur->GetParent() != Tree->RootWidget)
		{
			return nullptr;
		}
		return Blur;
	}

	// A screen's backdrop blur drawn somewhere else: at the strength and opacity it has in its
	// screen when it is drawn, so it fades with that screen frame for frame.
	class STalmerBlurStandIn : public SLeafWidget
	{
	public:
		SLATE_BEGIN_ARGS(STalmerBlurStandIn) {}
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs, UTalmerScreen* InScreen, UBackgroundBlur* InBlur)
		{
			Screen = InScreen;
			Blur = InBlur;
			// What it draws follows the screen's opacity, which nothing here is told of.
			SetVolatile(true);
			SetVisibility(EVisibility::HitTestInvisible);
		}

		FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }

		int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
		{
			const UBackgroundBlur* Source = Blur.Get();
			const UTalmerScreen* Owner = Screen.Get();
			if (!Source || !Owner)
			{
				return LayerId;
			}
			float Opacity = 1.f;
			if (Source->bApplyAlphaToBlur)
			{
				Opacity = InWidgetStyle.GetColorAndOpacityTint().A * Owner->GetRenderOpacity();
				for (const UWidget* Widget = Source; Widget; Widget = Widget->GetParent())
				{
					Opacity *= Widget->GetRenderOpacity();
				}
			}
			FSlateDrawElement::MakeBlur(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Source->GetBlurStrength(), Opacity);
			return LayerId;
		}

	private:
		TWeakObjectPtr<UTalmerScreen> Screen;
		TWeakObjectPtr<UBackgroundBlur> Blur;
	};
}

FTalmerScreenStack::FTalmerScreenStack(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu), Stack(InMenu.Stack)
{
}

FTalmerScreenStack::~FTalmerScreenStack()
{
	EndBlurUnder();
}

UTalmerScreen* FTalmerScreenStack::Push(UClass* Class)
{
	APlayerController* PC = Menu.GetPlayerController();
	// A class of another kind arrives here as none: the conversion to a screen class drops it.
	if (!Class || !Class->IsChildOf(UTalmerScreen::StaticClass()))
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen not pushed: %s is not a screen class."), Class ? *Class->GetName() : TEXT("none"));
		return nullptr;
	}
	if (!PC)
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: no player controller."), *Class->GetName());
		return nullptr;
	}
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	UTalmerScreen* Screen = nullptr;
	if (ArePoolsEnabled())
	{
		// Only a screen built with the current look may come back; older ones wait to be evicted.
		const int32 Found = Pool.IndexOfByPredicate([Class, StyleVersion](const UTalmerScreen* Pooled)
													{ return IsReadyToShow(Pooled, Class, StyleVersion); });
		if (Found != INDEX_NONE)
		{
			Screen = Pool[Found];
			Pool.RemoveAt(Found);
			Screen->OnReused();
		}
	}
	// Made ahead, never shown: as new as one made now, with or without pools.
	if (!Screen && IsReadyToShow(Prepared, Class, StyleVersion))
	{
		Screen = Prepared;
		Prepared = nullptr;
	}
	if (!Screen)
	{
		Screen = CreateWidget<UTalmerScreen>(PC, Class);
		if (!Screen)
		{
			UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: it could not be created."), *Class->GetName());
			return nullptr;
		}
	}
	PlaceOnTop(Screen);
	return Screen;
}

void FTalmerScreenStack::Prepare(UClass* Class)
{
	APlayerController* PC = Menu.GetPlayerController();
	if (!PC || !Class || !Class->IsChildOf(UTalmerScreen::StaticClass()) || FindOpen(Class))
	{
		return;
	}
	// Its making is a frame's worth of work, for a frame with little else to do: not one of a
	// transition (focus coming back to the entry as the screen it opened closes).
	const UTalmerScreen* Top = GetTop();
	if (Closing.Num() > 0 || (Top && Top->TransitionProgress != Top->TransitionTarget))
	{
		return;
	}
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	const auto IsReady = [Class, StyleVersion](const UTalmerScreen* Screen)
	{ return IsReadyToShow(Screen, Class, StyleVersion); };
	if (IsReady(Prepared) || (ArePoolsEnabled() && Pool.ContainsByPredicate(IsReady)))
	{
		return;
	}
	Prepared = CreateWidget<UTalmerScreen>(PC, Class);
	if (Prepared)
	{
		Prepared->StyleVersion = StyleVersion;
		Prepared->OnPrepared();
		// Its Slate tree too, which the push would build when it puts the screen on the viewport.
		Prepared->TakeWidget();
	}
}

void FTalmerScreenStack::PlaceOnTop(UTalmerScreen* Screen)
{
	Screen->StyleVersion = TalmerUI::GetStyleVersion();
	UTalmerScreen* Beneath = GetTop();
	if (Beneath)
	{
		Beneath->OnObscured(Screen->bModal);
	}
	Stack.Add(Screen);
	Screen->AddToPlayerScreen(UTalmerMenuSubsystem::ZOrderForStackIndex(Stack.Num() - 1));
	Menu.UpdateMenuBackground();
	Screen->OnShown();
	BeginBlurUnder(Screen, Beneath, false);
	Menu.UpdateInputMode(true);
	Menu.UpdatePause();
	Menu.OnScreenOpened.Broadcast(Screen);
}

void FTalmerScreenStack::Pop(UTalmerScreen* Screen)
{
	const int32 Index = Screen ? Stack.Find(Screen) : INDEX_NONE;
	if (Index == INDEX_NONE)
	{
		return;
	}
	// Detach the whole range before anyone hears of it: handlers of OnScreenClosed may push or
	// pop, which would shift the indexes under a walk over the live stack.
	TArray<UTalmerScreen*> Removed;
	for (int32 i = Stack.Num() - 1; i >= Index; --i)
	{
		Removed.Add(Stack[i]);
	}
	Stack.SetNum(Index);

	bool bPauseMenuRemoved = false;
	UClass* const PauseMenuClass = TalmerMenuHooks::Get().PauseMenuClass;
	TWeakObjectPtr<UTalmerMenuSubsystem> WeakMenu(&Menu);
	for (UTalmerScreen* Closed : Removed)
	{
		if (!Closed)
		{
			continue;
		}
		const bool bIsPauseMenu = PauseMenuClass && Closed->IsA(PauseMenuClass);
		bPauseMenuRemoved |= bIsPauseMenu;
		Closing.Add(Closed);
		// Through the menu, held weakly: a screen may finish closing after its menu is gone.
		Closed->OnClosedCallback = [WeakMenu](UTalmerScreen* Finished)
		{
			if (UTalmerMenuSubsystem* Live = WeakMenu.Get())
			{
				Live->ScreenStack->HandleClosingFinished(Finished);
			}
		};
		Closed->BeginClosing();
		if (bIsPauseMenu)
		{
			Menu.MusicPlayer->EndPauseMenuTrack();
		}
		Menu.OnScreenClosed.Broadcast(Closed);
	}

	Menu.UpdateMenuBackground();
	if (UTalmerScreen* Top = GetTop())
	{
		Top->OnShownAgain();
		// Only the top one's closing reveals the screen beneath; others closing over it are gone
		// from view with it.
		BeginBlurUnder(Removed.Num() == 1 ? Removed[0] : nullptr, Top, true);
	}
	else if (bPauseMenuRemoved && !bClosingAll)
	{
		TalmerUI::PlayUISound(Menu.GetPlayerController(), ETalmerUISound::MenuClose);
	}
	Menu.UpdateInputMode(true);
	Menu.UpdatePause();
}

void FTalmerScreenStack::HandleClosingFinished(UTalmerScreen* Screen)
{
	Closing.Remove(Screen);
	if (ArePoolsEnabled() && Screen && Screen->bPoolable && !Pool.Contains(Screen))
	{
		Pool.Add(Screen);
		if (Pool.Num() > UTalmerMenuSubsystem::MaxPooledScreens)
		{
			Pool.RemoveAt(0);
		}
	}
}

void FTalmerScreenStack::CloseAll()
{
	if (Stack.Num() > 0)
	{
		TGuardValue<bool> ClosingAll(bClosingAll, true);
		Pop(Stack[0]);
	}
	Menu.EndKeyCapture();
}

void FTalmerScreenStack::RebuildForLook()
{
	EndBlurUnder();
	APlayerController* PC = Menu.GetPlayerController();
	// Pooled screens (and one made ahead) were built with the old look.
	Pool.Reset();
	Prepared = nullptr;
	if (!PC)
	{
		return;
	}
	const int32 Version = TalmerUI::GetStyleVersion();
	for (int32 i = 0; i < Stack.Num(); ++i)
	{
		UTalmerScreen* Old = Stack[i];
		if (!Old || Old->bClosing || !Old->ShouldRebuildForLook() || Old->StyleVersion == Version)
		{
			continue;
		}
		UTalmerScreen* Fresh = CreateWidget<UTalmerScreen>(PC, Old->GetClass());
		if (!Fresh)
		{
			continue;
		}
		Old->CopyStateTo(Fresh);
		Fresh->StyleVersion = Version;
		Stack[i] = Fresh;
		Fresh->AddToPlayerScreen(UTalmerMenuSubsystem::ZOrderForStackIndex(i));
		Fresh->OnShown();
		if (i + 1 < Stack.Num())
		{
			const UTalmerScreen* Above = Stack[i + 1];
			Fresh->OnObscured(Above && Above->bModal);
		}
		Fresh->SnapTransition();
		Old->OnClosedCallback = nullptr;
		Old->RemoveFromParent();
	}
	Menu.UpdateMenuBackground();
	Menu.UpdateInputMode(true);
}

TArray<UTalmerScreen*> FTalmerScreenStack::DropAll()
{
	// The world's widgets go with it, without closing transitions. Pooled screens belong to the
	// old world's player controller too: reusing one in the next world would show a dead owner.
	// A closing screen that still finishes must not reach the pool either.
	EndBlurUnder();
	for (UTalmerScreen* Screen : Closing)
	{
		if (Screen)
		{
			Screen->OnClosedCallback = nullptr;
		}
	}
	// Topmost first, as a pop would close them.
	TArray<UTalmerScreen*> Dropped;
	for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
	{
		Dropped.Add(Stack[Index]);
	}
	Stack.Reset();
	Closing.Reset();
	Pool.Reset();
	Prepared = nullptr;
	return Dropped;
}

UTalmerScreen* FTalmerScreenStack::FindOpen(const UClass* Class, bool bSkipClosing) const
{
	for (UTalmerScreen* Screen : Stack)
	{
		if (Screen && Screen->IsA(Class) && !(bSkipClosing && Screen->bClosing))
		{
			return Screen;
		}
	}
	return nullptr;
}

void FTalmerScreenStack::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObjects(Stack);
	Collector.AddReferencedObjects(Closing);
	Collector.AddReferencedObjects(Pool);
	Collector.AddReferencedObject(Prepared);
}

void FTalmerScreenStack::BeginBlurUnder(UTalmerScreen* Over, UTalmerScreen* Beneath, bool bOverCloses)
{
	EndBlurUnder();
	// A modal screen leaves the one beneath it drawn as it is: its blur is of still pixels already.
	const int32 BeneathIndex = Beneath ? Stack.Find(Beneath) : INDEX_NONE;
	UBackgroundBlur* Blur = (Over && !Over->bModal) ? FindBackdropBlur(Over) : nullptr;
	if (BeneathIndex == INDEX_NONE || !Blur || !Blur->IsVisible() || Blur->GetBlurStrength() <= 0.f)
	{
		return;
	}
	APlayerController* PC = Menu.GetPlayerController();
	ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
	UGameViewportClient* Viewport = UGameViewportClient::Get();
	if (!Player || !Viewport)
	{
		return;
	}
	BlurUnder.Over = Over;
	BlurUnder.Beneath = Beneath;
	BlurUnder.Blur = Blur;
	BlurUnder.BlurVisibility = Blur->GetVisibility();
	BlurUnder.bOverCloses = bOverCloses;
	BlurUnder.Widget = SNew(STalmerBlurStandIn, Over, Blur);
	// Screens are two orders apart: the one between is just under the screen beneath.
	Viewport->AddViewportWidgetForPlayer(Player, BlurUnder.Widget.ToSharedRef(), UTalmerMenuSubsystem::ZOrderForStackIndex(BeneathIndex) - 1);
	Blur->SetVisibility(ESlateVisibility::Hidden);
}

void FTalmerScreenStack::EndBlurUnder()
{
	if (!BlurUnder.Widget.IsValid())
	{
		return;
	}
	if (UGameViewportClient* Viewport = UGameViewportClient::Get())
	{
		Viewport->RemoveViewportWidgetContent(BlurUnder.Widget.ToSharedRef());
	}
	if (UBackgroundBlur* Blur = BlurUnder.Blur.Get())
	{
		Blur->SetVisibility(BlurUnder.BlurVisibility);
	}
	BlurUnder = FBlurUnder();
}

void FTalmerScreenStack::Tick()
{
	if (!BlurUnder.Widget.IsValid())
	{
		return;
	}
	const UTalmerScreen* Over = BlurUnder.Over.Get();
	const UTalmerScreen* Beneath = BlurUnder.Beneath.Get();
	bool bOver = !Over || !Beneath || !BlurUnder.Blur.IsValid() || !Over->IsInViewport();
	if (!bOver && BlurUnder.bOverCloses)
	{
		// Something else came on top of the revealed screen.
		bOver = GetTop() != Beneath;
	}
	else if (!bOver)
	{
		// Shown whole over a screen no longer drawn; or covered, or closing, before that.
		bOver = GetTop() != Over || Over->bClosing || (Over->TransitionProgress >= Over->TransitionTarget && Beneath->GetVisibility() == ESlateVisibility::Collapsed);
	}
	if (bOver)
	{
		EndBlurUnder();
	}
}
