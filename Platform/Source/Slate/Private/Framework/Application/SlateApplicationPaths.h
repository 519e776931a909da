// The widget paths the application builds while it routes an event are taken from storage it
// keeps between events, so a pointer move that changes hover and focus allocates nothing once
// warm. Handlers may route further events from inside one (a focus handler moving focus again):
// each nested event takes the next kept path, and one nested deeper than the storage goes uses a
// path of its own.

#pragma once

#include "Layout/WidgetPath.h"

template <typename PathType, int32 NumKept>
class TLeasedWidgetPath
{
public:
	TLeasedWidgetPath(PathType (&InKept)[NumKept], int32& InNumInUse)
		: NumInUse(InNumInUse), bKept(InNumInUse < NumKept)
	{
		Path = bKept ? &InKept[NumInUse++] : &Own;
	}

	~TLeasedWidgetPath()
	{
		if (bKept)
		{
			// The widgets go (a kept path must not keep them alive); the storage stays.
			Clear(*Path);
			--NumInUse;
		}
	}

	TLeasedWidgetPath(const TLeasedWidgetPath&) = delete;
	TLeasedWidgetPath& operator=(const TLeasedWidgetPath&) = delete;

	PathType& Get() { return *Path; }

	static void Clear(FWidgetPath& InPath)
	{
		InPath.Widgets.Reset();
		InPath.TopLevelWindow.Reset();
	}

	static void Clear(FWeakWidgetPath& InPath) { InPath.Reset(); }

private:
	int32& NumInUse;
	PathType* Path = nullptr;
	PathType Own;
	bool bKept;
};

// The weak form of a path, written into storage the weak path already has.
inline void AssignWeakPath(FWeakWidgetPath& Out, const FWidgetPath& In)
{
	Out.Widgets.Reset();
	for (const FArrangedWidget& Arranged : In.Widgets)
	{
		Out.Widgets.Add(TWeakPtr<SWidget>(Arranged.Widget));
	}
}

// Cuts the path below the widget at Index, keeping the storage.
inline void CutPathBelow(FWidgetPath& Path, int32 Index)
{
	TArray<FArrangedWidget>& Widgets = Path.Widgets.GetInternalArray();
	if (Index + 1 < Widgets.Num())
	{
		Widgets.RemoveAt(Index + 1, Widgets.Num() - Index - 1);
	}
}
