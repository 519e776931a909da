#include "Curves/RichCurve.h"

float FRichCurve::Eval(float InTime, float InDefaultValue) const
{
	// The nearest key at or before the time and the nearest at or after it, found without
	// assuming the keys are sorted.
	const FRichCurveKey* Before = nullptr;
	const FRichCurveKey* After = nullptr;
	for (const FRichCurveKey& Key : Keys)
	{
		if (Key.Time <= InTime && (!Before || Key.Time >= Before->Time))
		{
			Before = &Key;
		}
		if (Key.Time >= InTime && (!After || Key.Time < After->Time))
		{
			After = &Key;
		}
	}
	if (!Before && !After)
	{
		return InDefaultValue;
	}
	if (!Before || !After)
	{
		return Before ? Before->Value : After->Value;
	}
	const float Span = After->Time - Before->Time;
	if (Span <= 0.f)
	{
		return Before->Value;
	}
	return FMath::Lerp(Before->Value, After->Value, (InTime - Before->Time) / Span);
}
