#pragma once

#include "CoreTypes.h"

class FHittestGrid;
class SWidget;

// What a parent hands its children while painting: the frame's time, the grid that records what
// was drawn where (for hit testing and navigation), and whether the ancestors let the pointer
// through to their children.
class FPaintArgs
{
public:
	FPaintArgs(const SWidget* InParent, FHittestGrid* InHittestGrid, double InCurrentTime, float InDeltaTime)
		: Parent(InParent), HittestGrid(InHittestGrid), CurrentTime(InCurrentTime), DeltaTime(InDeltaTime)
	{
	}

	FPaintArgs WithNewParent(const SWidget* InParent) const
	{
		FPaintArgs Args(*this);
		Args.Parent = InParent;
		return Args;
	}
	// The widgets painted with these arguments keep what they paint and draw it again in frames in
	// which nothing in them changed (a container asks it for its children, one level down).
	FPaintArgs WithPaintKept(bool bInKeep) const
	{
		FPaintArgs Args(*this);
		Args.bKeepPaint = bInKeep;
		return Args;
	}
	FPaintArgs WithInheritedHittestability(bool bInHittestable) const
	{
		FPaintArgs Args(*this);
		Args.bInheritedHittestability = bInHittestable;
		return Args;
	}

	const SWidget* GetParentWidget() const { return Parent; }
	FHittestGrid* GetHittestGrid() const { return HittestGrid; }
	double GetCurrentTime() const { return CurrentTime; }
	float GetDeltaTime() const { return DeltaTime; }
	bool GetInheritedHittestability() const { return bInheritedHittestability; }
	// Which frame is being painted (widgets remember it, to tell whether they were drawn).
	uint64 GetFrameNumber() const { return FrameNumber; }
	void SetFrameNumber(uint64 InFrameNumber) { FrameNumber = InFrameNumber; }
	// Kept paint is drawn again only into the one list a window is painted into each frame.
	bool IsPaintKeepingAllowed() const { return bAllowKeptPaint; }
	void SetPaintKeepingAllowed(bool bInAllow) { bAllowKeptPaint = bInAllow; }
	bool ShouldKeepPaint() const { return bKeepPaint; }

private:
	const SWidget* Parent = nullptr;
	FHittestGrid* HittestGrid = nullptr;
	double CurrentTime = 0.0;
	float DeltaTime = 0.f;
	uint64 FrameNumber = 0;
	bool bInheritedHittestability = true;
	bool bAllowKeptPaint = false;
	bool bKeepPaint = false;
};
