/*
 * Turns a viewport size into an interface scale, by fitting a design size or by reading one side
 * off a curve, then multiplies it by ApplicationScale.
 */
#include "Engine/UserInterfaceSettings.h"

UUserInterfaceSettings::UUserInterfaceSettings()
{
	CategoryName = TEXT("Engine");
	SectionName = TEXT("UI");
	// The keys follow side / 1080: 720 gives about 0.666 and 8640 gives 8.
	UIScaleCurve.GetRichCurve()->Keys = {FRichCurveKey(480.f, 0.444f), FRichCurveKey(720.f, 0.666f), FRichCurveKey(1080.f, 1.f), FRichCurveKey(8640.f, 8.f)};
}

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	float Scale = 1.f;
	// An empty viewport keeps scale 1.
	if (Size.X > 0 && Size.Y > 0)
	{
		switch (UIScaleRule)
		{
			case EUIScalingRule::ScaleToFit:
				// The smaller ratio lets the whole design fit: a 1920 x 1080 design in 960 x 1080
				// gives min(0.5, 1) = 0.5.
				Scale = DesignScreenSize.X > 0 && DesignScreenSize.Y > 0
							? FMath::Min((float)Size.X / (float)DesignScreenSize.X, (float)Size.Y / (float)DesignScreenSize.Y)
							: 1.f;
				break;
			case EUIScalingRule::LongestSide:
				Scale = UIScaleCurve.GetRichCurveConst()->Eval((float)FMath::Max(Size.X, Size.Y), 1.f);
				break;
			case EUIScalingRule::Horizontal:
				Scale = UIScaleCurve.GetRichCurveConst()->Eval((float)Size.X, 1.f);
				break;
			case EUIScalingRule::Vertical:
				Scale = UIScaleCurve.GetRichCurveConst()->Eval((float)Size.Y, 1.f);
				break;
			case EUIScalingRule::ShortestSide:
			default:
				Scale = UIScaleCurve.GetRichCurveConst()->Eval((float)FMath::Min(Size.X, Size.Y), 1.f);
				break;
		}
	}
	const float Total = Scale * ApplicationScale;
	// A curve or scale written as nonsense must not make the interface vanish or turn inside out.
	return FMath::IsFinite(Total) ? FMath::Max(Total, 0.01f) : 1.f;
}
