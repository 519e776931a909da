/*
 * Turns visibility and navigation values into fixed names, each with a fallback word for a value
 * that matches no case.
 */
#include "Layout/Visibility.h"
#include "Types/SlateEnums.h"

FString EVisibility::ToString() const
{
	if (*this == Visible)
	{
		return FString(TEXT("Visible"));
	}
	if (*this == Collapsed)
	{
		return FString(TEXT("Collapsed"));
	}
	if (*this == Hidden)
	{
		return FString(TEXT("Hidden"));
	}
	if (*this == HitTestInvisible)
	{
		return FString(TEXT("HitTestInvisible"));
	}
	if (*this == SelfHitTestInvisible)
	{
		return FString(TEXT("SelfHitTestInvisible"));
	}
	// Any value equal to none of the five above ends here, not just EVisibility::All.
	return FString(TEXT("All"));
}

const TCHAR* LexToString(EUINavigation Navigation)
{
	switch (Navigation)
	{
		case EUINavigation::Left:
			return TEXT("Left");
		case EUINavigation::Right:
			return TEXT("Right");
		case EUINavigation::Up:
			return TEXT("Up");
		case EUINavigation::Down:
			return TEXT("Down");
		case EUINavigation::Next:
			return TEXT("Next");
		case EUINavigation::Previous:
			return TEXT("Previous");
		// Takes Invalid and out-of-range values alike, so the result is never null.
		default:
			return TEXT("Invalid");
	}
}
