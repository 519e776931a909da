#include "Widgets/TalmerUIState.h"

#include "AudioDevice.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerUserWidget.h"

#include <cmath>

namespace
{
	// One slot per style sound, and the last one (Count) for sounds played as assets.
	constexpr int32 NumSoundSlots = static_cast<int32>(ETalmerUISound::Count) + 1;
	constexpr double DefaultSoundInterval = 0.03;
	// A slot never played has no interval to wait out, whatever the clock reads at start.
	constexpr double NeverPlayed = -1.0e30;
	constexpr double ClockTolerance = 1e-6;

	struct FTalmerWidgetState
	{
		double LastPlayed[NumSoundSlots] = {NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed,
											NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed, NeverPlayed};
		double HoverSuppressedUntil = 0.0;
		int32 SoundCount = 0;
		bool bUsingMouse = false;
		// When the pointer was last moved or pressed; a control that comes to lie under a pointer
		// at rest is not being pointed at.
		double PointerActiveAt = NeverPlayed;
		TWeakObjectPtr<UTalmerUserWidget> ControlUnderPointer;
		FTalmerUISoundPlayed OnSoundPlayed;
	};

	FTalmerWidgetState& State()
	{
		static FTalmerWidgetState Instance;
		return Instance;
	}

	// Typing into a text box must not lose its focus to the control under the mouse.
	bool IsEditingText(const APlayerController* PC)
	{
		if (!FSlateApplication::IsInitialized())
		{
			return false;
		}
		const int32 UserIndex = PC ? FMath::Max(0, UWidget::GetUserIndexForPlayer(PC)) : 0;
		const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetUserFocusedWidget(UserIndex);
		// The type's own characters: a copy of them on every pointed control would allocate.
		return Focused.IsValid() && FCString::Strifind(Focused->GetType().GetPlainNameString(), TEXT("EditableText")) != nullptr;
	}

	// Within this of the pointer's last movement, entering a control is the player's doing.
	constexpr double PointingWindow = 0.01;

	// The pointed control becomes the one focus keys move from, so the highlight never leaves
	// with the pointer and the next arrow key starts where the player last pointed.
	void FocusPointedControl(UTalmerUserWidget* Widget)
	{
		if (FPlatformTime::Seconds() - State().PointerActiveAt > PointingWindow)
		{
			return;
		}
		const TSharedPtr<SWidget> Slate = Widget ? Widget->GetCachedWidget() : nullptr;
		if (!Slate.IsValid() || !Widget->IsVisible() || !Widget->GetIsEnabled() || Widget->HasAnyUserFocus() || !Slate->SupportsKeyboardFocus())
		{
			return;
		}
		APlayerController* PC = Widget->GetOwningPlayer();
		if (!PC || IsEditingText(PC))
		{
			return;
		}
		Widget->SetUserFocus(PC);
	}
}

namespace TalmerUI
{
	bool PlayUISound(const UObject* WorldContext, ETalmerUISound Sound)
	{
		if (static_cast<uint8>(Sound) >= static_cast<uint8>(ETalmerUISound::Count))
		{
			return false;
		}
		const UTalmerStyle* Style = GetStyle();
		return Style && PlayLimitedSound(WorldContext, Sound, Style->GetUISound(Sound));
	}

	bool PlayUISoundAsset(const UObject* WorldContext, USoundBase* Sound)
	{
		return PlayLimitedSound(WorldContext, ETalmerUISound::Count, Sound);
	}

	bool PlayLimitedSound(const UObject* WorldContext, ETalmerUISound Slot, USoundBase* Sound)
	{
		if (!Sound || !GEngine)
		{
			return false;
		}
		UWorld* World = GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull);
		if (!World || World->IsNetMode(NM_DedicatedServer) || !World->AllowAudioPlayback() || !World->GetAudioDevice())
		{
			return false;
		}
		// Slots past the list share the asset slot rather than reading outside the table.
		const int32 SlotIndex = FMath::Min(static_cast<int32>(Slot), NumSoundSlots - 1);
		const UTalmerStyle* Style = GetStyle();
		FTalmerWidgetState& S = State();
		const double Now = FPlatformTime::Seconds();

		double Interval = DefaultSoundInterval;
		if (Slot == ETalmerUISound::Hover)
		{
			if (Now < S.HoverSuppressedUntil)
			{
				return false;
			}
			Interval = Style ? Style->HoverSoundInterval : DefaultSoundInterval;
		}
		else if (Slot == ETalmerUISound::SliderTick)
		{
			Interval = Style ? Style->SliderSoundInterval : DefaultSoundInterval;
		}
		// The tolerance keeps a clock that sums its frames from refusing a sound exactly one
		// interval later.
		if (Now - S.LastPlayed[SlotIndex] + ClockTolerance < Interval)
		{
			return false;
		}

		S.LastPlayed[SlotIndex] = Now;
		UGameplayStatics::PlaySound2D(World, Sound, Style ? Style->UISoundVolume : 1.f, 1.f, 0.f, nullptr, nullptr, true);
		++S.SoundCount;
		S.OnSoundPlayed.Broadcast(static_cast<ETalmerUISound>(SlotIndex), Sound);
		return true;
	}

	void SuppressHoverSounds(double Seconds)
	{
		FTalmerWidgetState& S = State();
		S.HoverSuppressedUntil = FMath::Max(S.HoverSuppressedUntil, FPlatformTime::Seconds() + Seconds);
	}

	int32 GetUISoundCount()
	{
		return State().SoundCount;
	}

	FTalmerUISoundPlayed& OnUISoundPlayed()
	{
		return State().OnSoundPlayed;
	}

	void SetUsingMouse(bool bUsingMouse)
	{
		State().bUsingMouse = bUsingMouse;
		if (bUsingMouse)
		{
			State().PointerActiveAt = FPlatformTime::Seconds();
		}
	}

	bool IsUsingMouse()
	{
		return State().bUsingMouse;
	}

	bool IsHighlighted(bool bHovered, bool bFocused)
	{
		return bFocused || (IsUsingMouse() && bHovered);
	}

	void SetFocusedWidget(UTalmerUserWidget* Widget, bool bFocused)
	{
		FTalmerWidgetState& S = State();
		if (bFocused)
		{
			S.ControlUnderPointer = Widget;
			if (S.bUsingMouse)
			{
				FocusPointedControl(Widget);
			}
		}
		else if (Widget && S.ControlUnderPointer.Get() == Widget)
		{
			S.ControlUnderPointer.Reset();
		}
	}

	UTalmerUserWidget* GetFocusedWidget()
	{
		return State().ControlUnderPointer.Get();
	}

	void SetFocusable(UUserWidget* Widget, bool bFocusable)
	{
		if (Widget)
		{
			Widget->SetIsFocusable(bFocusable);
		}
	}

	float Approach(float Current, float Target, float Speed, float DeltaSeconds)
	{
		const float Delta = FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
		const float Next = Current + (Target - Current) * (1.f - std::exp(-Delta * Speed));
		return FMath::Abs(Target - Next) <= 0.001f ? Target : Next;
	}

	void RefreshTexts(UUserWidget* Widget)
	{
		if (!Widget || !Widget->WidgetTree)
		{
			return;
		}
		Widget->WidgetTree->ForEachWidgetAndDescendants(
			[](UWidget* Child)
			{
				if (UTextBlock* TextBlock = Cast<UTextBlock>(Child))
				{
					// Setting the same text is no change to the engine; going through the
					// empty text makes it resolve the source again in the current language.
					const FText Text = TextBlock->GetText();
					TextBlock->SetText(FText::GetEmpty());
					TextBlock->SetText(Text);
				}
			});
	}

	void ResetWidgetState()
	{
		State() = FTalmerWidgetState();
	}
}
