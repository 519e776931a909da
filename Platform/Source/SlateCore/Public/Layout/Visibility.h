#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// Whether a widget is drawn, takes space and can be hit by the pointer. Made of flags so that the
// filters used when arranging children ("what is drawn", "what can be hit") are one mask test.
struct EVisibility
{
	// Drawn and hit-testable, self and children.
	static const EVisibility Visible;
	// Not drawn and takes no space.
	static const EVisibility Collapsed;
	// Not drawn but takes space.
	static const EVisibility Hidden;
	// Drawn; neither it nor its children can be hit.
	static const EVisibility HitTestInvisible;
	// Drawn; it cannot be hit, its children can.
	static const EVisibility SelfHitTestInvisible;
	// Accepts every kind (as a filter).
	static const EVisibility All;

	constexpr EVisibility() = default;

	constexpr bool IsVisible() const { return (Value & VIS_Visible) != 0; }
	constexpr bool IsHitTestVisible() const { return (Value & VIS_SelfHitTestVisible) != 0; }
	constexpr bool AreChildrenHitTestVisible() const { return (Value & VIS_ChildrenHitTestVisible) != 0; }
	constexpr bool IsCollapsed() const { return Value == VIS_Collapsed; }
	// As a filter: does a widget of visibility Other pass?
	constexpr bool Accepts(const EVisibility& Other) const { return (Value & Other.Value) != 0; }

	constexpr bool operator==(const EVisibility& Other) const { return Value == Other.Value; }
	constexpr bool operator!=(const EVisibility& Other) const { return Value != Other.Value; }

	FString ToString() const;

private:
	enum : uint8
	{
		VIS_Visible = 1 << 0,
		VIS_Collapsed = 1 << 1,
		VIS_Hidden = 1 << 2,
		VIS_SelfHitTestVisible = 1 << 3,
		VIS_ChildrenHitTestVisible = 1 << 4,
	};
	explicit constexpr EVisibility(uint8 InValue)
		: Value(InValue)
	{
	}

	uint8 Value = VIS_Visible | VIS_SelfHitTestVisible | VIS_ChildrenHitTestVisible;
};

inline constexpr EVisibility EVisibility::Visible(VIS_Visible | VIS_SelfHitTestVisible | VIS_ChildrenHitTestVisible);
inline constexpr EVisibility EVisibility::Collapsed(VIS_Collapsed);
inline constexpr EVisibility EVisibility::Hidden(VIS_Hidden);
inline constexpr EVisibility EVisibility::HitTestInvisible(VIS_Visible);
inline constexpr EVisibility EVisibility::SelfHitTestInvisible(VIS_Visible | VIS_ChildrenHitTestVisible);
inline constexpr EVisibility EVisibility::All(VIS_Visible | VIS_Collapsed | VIS_Hidden | VIS_SelfHitTestVisible | VIS_ChildrenHitTestVisible);
