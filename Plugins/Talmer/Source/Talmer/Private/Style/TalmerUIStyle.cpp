#include "Style/TalmerUIStyle.h"

#include "Engine/Font.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerStyleInternal.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>

namespace
{
	const TCHAR* const EngineFontPath = TEXT("/Engine/EngineFonts/Roboto.Roboto");
	constexpr float OptionTolerance = 1e-8f;

	// Process-wide style state. The strong references keep the styles alive through collections;
	// each has a weak twin because the object system can be torn down under us (between test
	// boots), and a dead weak pointer is how that is noticed without touching freed memory.
	struct FStyleState final : public FGCObject
	{
		TObjectPtr<UTalmerStyle> DefaultStyle;
		TWeakObjectPtr<UTalmerStyle> DefaultStyleWeak;

		bool bConfiguredLookedUp = false;
		FSoftObjectPath ConfiguredPath;
		TObjectPtr<UTalmerStyle> Configured;
		TWeakObjectPtr<UTalmerStyle> ConfiguredWeak;

		bool bPresetOverride = false;
		ETalmerStylePreset OverridePreset = ETalmerStylePreset::Custom;
		ETalmerMainMenuLayout OverrideLayout = ETalmerMainMenuLayout::LeftColumn;

		bool bHighContrast = false;
		float TextScale = 1.f;
		float SafeZone = 1.f;

		int32 Generation = 1;

		TObjectPtr<UTalmerStyle> Effective;
		TWeakObjectPtr<UTalmerStyle> EffectiveWeak;
		TWeakObjectPtr<UTalmerStyle> EffectiveSource;
		int32 EffectiveGeneration = 0;

		TWeakObjectPtr<UFont> EngineFont;
		bool bEngineFontLoadTried = false;

		void AddReferencedObjects(FReferenceCollector& Collector) override
		{
			Collector.AddReferencedObject(DefaultStyle);
			Collector.AddReferencedObject(Configured);
			Collector.AddReferencedObject(Effective);
		}
		FString GetReferencerName() const override { return TEXT("TalmerUI style state"); }

		void Reset()
		{
			DefaultStyle = nullptr;
			DefaultStyleWeak = nullptr;
			bConfiguredLookedUp = false;
			ConfiguredPath.Reset();
			Configured = nullptr;
			ConfiguredWeak = nullptr;
			bPresetOverride = false;
			OverridePreset = ETalmerStylePreset::Custom;
			OverrideLayout = ETalmerMainMenuLayout::LeftColumn;
			bHighContrast = false;
			TextScale = 1.f;
			SafeZone = 1.f;
			Generation = 1;
			ReleaseEffective();
			EngineFont = nullptr;
			bEngineFontLoadTried = false;
		}

		void ReleaseEffective()
		{
			Effective = nullptr;
			EffectiveWeak = nullptr;
			EffectiveSource = nullptr;
			EffectiveGeneration = 0;
		}
	};

	FStyleState& GetState()
	{
		static FStyleState State;
		return State;
	}

	UTalmerStyle* GetDefaultStyle(FStyleState& State)
	{
		if (UTalmerStyle* Existing = State.DefaultStyleWeak.Get())
		{
			return Existing;
		}
		UTalmerStyle* Style = NewObject<UTalmerStyle>(GetTransientPackage(), UTalmerStyle::StaticClass(), FName(TEXT("TalmerDefaultStyle")));
		State.DefaultStyle = Style;
		State.DefaultStyleWeak = Style;
		return Style;
	}

	// Half-up rounding of a scaled size. The scale arrives as a float, so products meant to land
	// on .5 (10 x 1.05) can fall a hair short; the small bias keeps them rounding up.
	double RoundHalfUp(double Value)
	{
		return FMath::FloorToDouble(Value + 0.5 + 1e-4);
	}

	int32 ScaleSize(int32 Size, double Scale)
	{
		return (int32)RoundHalfUp((double)Size * Scale);
	}

	void ApplyHighContrast(UTalmerStyle& Style)
	{
		Style.Background = FLinearColor(0.f, 0.f, 0.f, 1.f);
		Style.Surface = FLinearColor(0.02f, 0.02f, 0.02f, 1.f);
		Style.SurfaceHighlight = FLinearColor(0.12f, 0.12f, 0.12f, 1.f);
		Style.Border = FLinearColor(1.f, 1.f, 1.f, 0.6f);
		Style.Accent = FLinearColor(1.f, 0.85f, 0.f, 1.f);
		Style.AccentText = FLinearColor(0.f, 0.f, 0.f, 1.f);
		Style.Text = FLinearColor(1.f, 1.f, 1.f, 1.f);
		Style.TextMuted = FLinearColor(0.85f, 0.85f, 0.85f, 1.f);
		Style.Backdrop = FLinearColor(0.f, 0.f, 0.f, 0.85f);
		Style.BackgroundBlur = 0.f;
	}

	void ApplyTextScale(UTalmerStyle& Style, float TextScale)
	{
		const double Scale = TextScale;
		Style.TitleSize = ScaleSize(Style.TitleSize, Scale);
		Style.HeadingSize = ScaleSize(Style.HeadingSize, Scale);
		Style.MenuButtonSize = ScaleSize(Style.MenuButtonSize, Scale);
		Style.BodySize = ScaleSize(Style.BodySize, Scale);
		Style.SmallSize = ScaleSize(Style.SmallSize, Scale);
		Style.LabelSize = ScaleSize(Style.LabelSize, Scale);
		// Rows and buttons never shrink with the text, and grow more slowly than it.
		const double HeightScale = FMath::Max(0.95 * Scale, 1.0);
		Style.RowHeight = (float)RoundHalfUp((double)Style.RowHeight * HeightScale);
		Style.MenuButtonHeight = (float)RoundHalfUp((double)Style.MenuButtonHeight * HeightScale);
	}

	bool DiffersFrom(float A, float B)
	{
		return FMath::Abs(A - B) > OptionTolerance;
	}

	bool IsSameString(const FString& A, const FString& B)
	{
		return A.Len() == B.Len() && std::memcmp(*A, *B, A.Len() * sizeof(TCHAR)) == 0;
	}

	// As the paths compare (letter case aside), with the exact comparison first: nearly every
	// call (a few hundred each time a screen is shown) finds the very string it stored, and the
	// letter-case-blind one costs far more.
	bool IsSamePath(const FSoftObjectPath& A, const FSoftObjectPath& B)
	{
		return (IsSameString(A.GetAssetPathString(), B.GetAssetPathString()) && IsSameString(A.GetSubPathString(), B.GetSubPathString())) || A == B;
	}
}

namespace TalmerUI
{
	const UTalmerStyle* GetBaseStyle()
	{
		FStyleState& State = GetState();
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		// By reference: this runs for every widget on every frame and must not allocate.
		static const FSoftObjectPath NoPath;
		const FSoftObjectPath& Path = Settings ? Settings->Style.ToSoftObjectPath() : NoPath;

		// A style that vanished without the path changing (the object system was reset) is
		// looked up again as if first seen.
		const bool bLost = State.Configured != nullptr && !State.ConfiguredWeak.IsValid();
		if (!State.bConfiguredLookedUp || bLost || !IsSamePath(Path, State.ConfiguredPath))
		{
			State.bConfiguredLookedUp = true;
			State.ConfiguredPath = Path;
			UObject* Asset = Path.IsNull() ? nullptr : Path.TryLoad();
			UTalmerStyle* Loaded = Cast<UTalmerStyle>(Asset);
			if (Asset && !Loaded)
			{
				UE_LOG(LogTalmer, Warning, TEXT("Style %s is not a style asset; using the default style."), *Path.ToString());
			}
			State.Configured = Loaded;
			State.ConfiguredWeak = Loaded;
		}
		if (UTalmerStyle* Configured = State.ConfiguredWeak.Get())
		{
			return Configured;
		}
		return GetDefaultStyle(State);
	}

	const UTalmerStyle* GetStyle()
	{
		FStyleState& State = GetState();
		const UTalmerStyle* Base = GetBaseStyle();
		if (Base == nullptr)
		{
			return nullptr;
		}
		const ETalmerStylePreset PresetToApply = State.bPresetOverride ? State.OverridePreset : Base->Preset;
		if (PresetToApply == ETalmerStylePreset::Custom && !State.bPresetOverride && !State.bHighContrast &&
			!DiffersFrom(State.TextScale, 1.f))
		{
			return Base;
		}

		UTalmerStyle* Cached = State.EffectiveWeak.Get();
		if (Cached && State.EffectiveSource.Get() == Base && State.EffectiveGeneration == State.Generation)
		{
			return Cached;
		}

		// The copy must not outlive its last use: without the standalone flag of a loaded asset
		// it goes with the next collection once the cache lets go of it.
		const EObjectFlags CopyFlags = (EObjectFlags)(RF_AllFlags & ~(RF_Standalone | RF_Public));
		UTalmerStyle* Copy = Cast<UTalmerStyle>(StaticDuplicateObject(Base, GetTransientPackage(), NAME_None, CopyFlags));
		if (Copy == nullptr)
		{
			return Base;
		}
		Copy->ApplyPreset(PresetToApply);
		if (State.bPresetOverride)
		{
			Copy->MainMenuLayout = State.OverrideLayout;
		}
		if (State.bHighContrast)
		{
			ApplyHighContrast(*Copy);
		}
		ApplyTextScale(*Copy, State.TextScale);

		State.Effective = Copy;
		State.EffectiveWeak = Copy;
		State.EffectiveSource = const_cast<UTalmerStyle*>(Base);
		State.EffectiveGeneration = State.Generation;
		return Copy;
	}

	FSlateFontInfo GetFont(ETalmerFont Font)
	{
		if (const UTalmerStyle* Style = GetStyle())
		{
			return Style->GetFont(Font);
		}
		return FSlateFontInfo();
	}

	void SetAccessibilityOptions(bool bHighContrast, float TextScale, float SafeZone)
	{
		FStyleState& State = GetState();
		// Not-a-number would slip through the clamps and make every later comparison differ.
		const float Scale = FMath::IsFinite(TextScale) ? FMath::Clamp(TextScale, 0.75f, 2.f) : 1.f;
		const float Zone = FMath::IsFinite(SafeZone) ? FMath::Clamp(SafeZone, 0.5f, 1.f) : 1.f;
		if (bHighContrast == State.bHighContrast && !DiffersFrom(Scale, State.TextScale) && !DiffersFrom(Zone, State.SafeZone))
		{
			return;
		}
		State.bHighContrast = bHighContrast;
		State.TextScale = Scale;
		State.SafeZone = Zone;
		++State.Generation;
	}

	float GetSafeZone()
	{
		return GetState().SafeZone;
	}

	void SetPresetOverride(ETalmerStylePreset Preset, ETalmerMainMenuLayout MainMenuLayout)
	{
		FStyleState& State = GetState();
		++State.Generation;
		State.bPresetOverride = true;
		State.OverridePreset = Preset;
		State.OverrideLayout = MainMenuLayout;
	}

	void ClearPresetOverride()
	{
		FStyleState& State = GetState();
		if (!State.bPresetOverride)
		{
			return;
		}
		++State.Generation;
		State.bPresetOverride = false;
	}

	int32 GetStyleVersion()
	{
		return GetState().Generation;
	}

	float EaseOut(float T)
	{
		const float U = 1.f - FMath::Clamp(T, 0.f, 1.f);
		return 1.f - U * U * U;
	}

	float Ease(ETalmerEasing Easing, float T)
	{
		const float X = FMath::Clamp(T, 0.f, 1.f);
		switch (Easing)
		{
			case ETalmerEasing::Linear:
				return X;
			case ETalmerEasing::EaseInOut:
			{
				if (X < 0.5f)
				{
					return 4.f * X * X * X;
				}
				const float U = 2.f - 2.f * X;
				return 1.f - U * U * U / 2.f;
			}
			case ETalmerEasing::Back:
			{
				const float U = X - 1.f;
				return 1.f + 2.70158f * U * U * U + 1.70158f * U * U;
			}
			case ETalmerEasing::Exponential:
				return X >= 1.f ? 1.f : 1.f - FMath::Pow(2.f, -10.f * X);
			default:
				return EaseOut(X);
		}
	}

	void ResetStyleState()
	{
		GetState().Reset();
	}

	namespace Private
	{
		const UObject* GetEngineFont()
		{
			FStyleState& State = GetState();
			if (UFont* Font = State.EngineFont.Get())
			{
				return Font;
			}
			const FSoftObjectPath Path(EngineFontPath);
			UFont* Font = Cast<UFont>(Path.ResolveObject());
			// Loading a font that is not there warns; ask the loader only once, and otherwise
			// pick the font up when the interface has made it.
			if (Font == nullptr && !State.bEngineFontLoadTried)
			{
				State.bEngineFontLoadTried = true;
				Font = Cast<UFont>(Path.TryLoad());
			}
			State.EngineFont = Font;
			return Font;
		}
	}
}
