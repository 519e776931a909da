#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/ICursor.h"
#include "Math/Margin.h"

enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};

// A direction focus moves in.
enum class EUINavigation : uint8
{
	Left,
	Right,
	Up,
	Down,
	Next,
	Previous,
	Num,
	Invalid,
};

// What a widget does with navigation in one direction.
enum class EUINavigationRule : uint8
{
	// Leave this widget: the parent decides (the default; at the window, spatial search).
	Escape,
	// Go to the widget named by the rule.
	Explicit,
	// Go back to the other end of this widget's area when nothing lies further in the direction.
	Wrap,
	// Go nowhere beyond this widget's area.
	Stop,
	// Ask a function which widget comes next.
	Custom,
	// As Custom, and the function is called even when the widget holding focus is a descendant.
	CustomBoundary,
	Invalid,
};

// What caused focus to change.
enum class EFocusCause : uint8
{
	Mouse,
	Navigation,
	SetDirectly,
	Cleared,
	OtherWidgetLostFocus,
	WindowActivate,
};

enum class ETextJustify : uint8
{
	Left,
	Center,
	Right,
};

// Why an editable text's value was committed.
namespace ETextCommit
{
	enum Type : uint8
	{
		// Set programmatically or committed for a reason the others do not cover.
		Default,
		OnEnter,
		OnUserMovedFocus,
		// Focus was taken away without moving it elsewhere (Escape).
		OnCleared,
	};
}

enum class ETextTransformPolicy : uint8
{
	None,
	ToLower,
	ToUpper,
};

// What a line of text does when it is wider than the room it is given.
enum class ETextOverflowPolicy : uint8
{
	// Drawn whole; whatever clips the widget cuts it.
	Clip,
	// Cut after the last character that fits together with a trailing "…".
	Ellipsis,
};

// How navigation was started.
enum class ENavigationGenesis : uint8
{
	Keyboard,
	Controller,
	User,
};

// Where a navigation search starts from.
enum class ENavigationSource : uint8
{
	FocusedWidget,
	WidgetUnderCursor,
};

enum class EScrollWhenFocusChanges : uint8
{
	NoScroll,
	InstantScroll,
	AnimatedScroll,
};

enum class EDescendantScrollDestination : uint8
{
	// As little as needed to bring the widget into view.
	IntoView,
	TopOrLeft,
	Center,
	BottomOrRight,
};

enum class EAllowOverscroll : uint8
{
	Yes,
	No,
};

namespace EStretch
{
	enum Type : uint8
	{
		None,
		Fill,
		ScaleToFit,
		ScaleToFitX,
		ScaleToFitY,
		ScaleToFill,
		ScaleBySafeZone,
		UserSpecified,
	};
}

namespace EStretchDirection
{
	enum Type : uint8
	{
		Both,
		DownOnly,
		UpOnly,
	};
}

enum EProgressBarFillType : uint8
{
	LeftToRight,
	RightToLeft,
	FillFromCenter,
	TopToBottom,
	BottomToTop,
};

const TCHAR* LexToString(EUINavigation Navigation);
