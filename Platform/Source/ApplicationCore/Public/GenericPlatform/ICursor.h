#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"

namespace EMouseCursor
{
	enum Type : uint8
	{
		None,
		Default,
		TextEditBeam,
		ResizeLeftRight,
		ResizeUpDown,
		ResizeSouthEast,
		ResizeSouthWest,
		CardinalCross,
		Crosshairs,
		Hand,
		GrabHand,
		GrabHandClosed,
		SlashedCircle,
		EyeDropper,
		Custom,
	};
}

// The platform's mouse cursor. Positions are in pixels of the window's client area.
class ICursor
{
public:
	virtual ~ICursor() = default;

	virtual FVector2D GetPosition() const = 0;
	virtual void SetPosition(const int32 X, const int32 Y) = 0;
	virtual EMouseCursor::Type GetType() const = 0;
	// EMouseCursor::None hides the cursor as Show(false) does.
	virtual void SetType(const EMouseCursor::Type InNewCursor) = 0;
	virtual void Show(bool bShow) = 0;
	virtual bool IsShown() const = 0;
};
