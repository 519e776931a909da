#include "Loading/TalmerLoadingScreenState.h"

int32 FTalmerLoadingScreenState::GetTipIndexAt(double Now) const
{
	const int32 Count = Tips.Num();
	if (Count == 0)
	{
		return INDEX_NONE;
	}
	// An index from a damaged state must still land in the list.
	const int64 First = ((int64)FirstTipIndex % Count + Count) % Count;
	if (TipInterval <= 0.f)
	{
		return (int32)First;
	}
	const double Steps = FMath::Max(0.0, FMath::FloorToDouble((Now - StartTime) / (double)TipInterval));
	// A clock far past the start must not overflow the step count.
	const int64 Step = (int64)FMath::Fmod(Steps, (double)Count);
	return (int32)((Step + First) % Count);
}

FText FTalmerLoadingScreenState::GetTipAt(double Now) const
{
	const int32 Index = GetTipIndexAt(Now);
	return Index == INDEX_NONE ? FText::GetEmpty() : Tips[Index];
}
