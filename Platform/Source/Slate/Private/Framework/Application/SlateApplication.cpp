// The application object itself: its creation and shutdown, the window and its scale, the users
// (real and virtual), finding a widget's path through the window, the cursor, the input
// pre-processors and the game viewport. The frame (tick, layout, paint, repaint) lives in
// SlateApplicationFrame.cpp, focus and navigation in SlateApplicationFocus.cpp, and the routing of
// key and pointer events in SlateApplicationInput.cpp.

#include "Framework/Application/SlateApplication.h"

#include "Framework/Application/SlateApplicationPaths.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

TSharedPtr<FSlateApplication> FSlateApplication::CurrentApplication;

namespace
{
	// Real users (local players) come first; virtual users are numbered after them.
	constexpr int32 FirstVirtualUserIndex = 8;
}

FSlateApplication& FSlateApplication::Create()
{
	return Create(MakeShared<FNullApplication>());
}

FSlateApplication& FSlateApplication::Create(const TSharedRef<GenericApplication>& InPlatformApplication)
{
	Shutdown();
	CurrentApplication = MakeShared<FSlateApplication>().ToSharedPtr();
	CurrentBaseApplication = CurrentApplication.Get();
	CurrentApplication->InitializeRenderer(InPlatformApplication.ToSharedPtr());
	InPlatformApplication->SetMessageHandler(CurrentApplication.ToSharedRef());
	return *CurrentApplication;
}

void FSlateApplication::Shutdown()
{
	if (!CurrentApplication)
	{
		return;
	}
	TSharedPtr<FSlateApplication> Application = CurrentApplication;
	if (Application->PlatformApplication)
	{
		// The platform holds the application as its message handler; let go of it.
		Application->PlatformApplication->SetMessageHandler(MakeShared<FGenericApplicationMessageHandler>());
	}
	Application->InputPreProcessors.Reset();
	Application->Users.Reset();
	CurrentBaseApplication = nullptr;
	CurrentApplication.Reset();
}

FSlateApplication::FSlateApplication()
	: RootWindow(SNew(SWindow)), NavigationConfig(MakeShared<FNavigationConfig>())
{
	Users.SetNum(1);
	Users[0] = MakeShared<FSlateUser>(0).ToSharedPtr();
}

FSlateApplication::~FSlateApplication()
{
	if (CurrentBaseApplication == this)
	{
		CurrentBaseApplication = nullptr;
	}
}

void FSlateApplication::InitializeRenderer(const TSharedPtr<GenericApplication>& InPlatformApplication)
{
	PlatformApplication = InPlatformApplication;
	Renderer = MakeShared<FSlateSoftwareRenderer>().ToSharedPtr();
}

FSlateSoftwareRenderer* FSlateApplication::GetSoftwareRenderer() const
{
	return static_cast<FSlateSoftwareRenderer*>(Renderer.Get());
}

// Window and scale

void FSlateApplication::SetViewportSize(const FVector2D& InSize)
{
	RootWindow->Resize(InSize);
}

FVector2D FSlateApplication::GetViewportSize() const
{
	return RootWindow->GetClientSizeInScreen();
}

void FSlateApplication::SetApplicationScale(float InScale)
{
	if (InScale > 0.f && InScale != ApplicationScale)
	{
		ApplicationScale = InScale;
		RootWindow->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

float FSlateApplication::GetApplicationScale() const
{
	return ApplicationScale * RootWindow->GetDPIScaleFactor();
}

FMargin FSlateApplication::GetSafeZoneSize() const
{
	const FVector2D ViewportSize = GetViewportSize();
	return FMargin(SafeZoneRatio.Left * ViewportSize.X, SafeZoneRatio.Top * ViewportSize.Y, SafeZoneRatio.Right * ViewportSize.X,
				   SafeZoneRatio.Bottom * ViewportSize.Y);
}

// Users

FSlateUser& FSlateApplication::GetOrCreateUser(int32 UserIndex)
{
	UserIndex = FMath::Max(UserIndex, 0);
	if (UserIndex >= Users.Num())
	{
		Users.SetNum(UserIndex + 1);
	}
	if (!Users[UserIndex])
	{
		Users[UserIndex] = MakeShared<FSlateUser>(UserIndex, UserIndex >= FirstVirtualUserIndex).ToSharedPtr();
	}
	return *Users[UserIndex];
}

TSharedPtr<FSlateUser> FSlateApplication::GetUser(int32 UserIndex) const
{
	return Users.IsValidIndex(UserIndex) ? Users[UserIndex] : TSharedPtr<FSlateUser>();
}

FSlateUser& FSlateApplication::FindOrCreateVirtualUser(int32 VirtualUserIndex)
{
	return GetOrCreateUser(FirstVirtualUserIndex + FMath::Max(VirtualUserIndex, 0));
}

int32 FSlateApplication::GetNumUsers() const
{
	int32 Count = 0;
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		Count += User ? 1 : 0;
	}
	return Count;
}

int32 FSlateApplication::GetNumRealUsers() const
{
	int32 Count = 0;
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		Count += (User && !User->IsVirtualUser()) ? 1 : 0;
	}
	return Count;
}

void FSlateApplication::ForEachUser(const TFunction<void(FSlateUser&)>& InPredicate)
{
	for (const TSharedPtr<FSlateUser>& User : TArray<TSharedPtr<FSlateUser>>(Users))
	{
		if (User)
		{
			InPredicate(*User);
		}
	}
}

// Widget paths

bool FSlateApplication::FindPathToWidget(const TSharedRef<SWidget>& InWidget, FWidgetPath& OutWidgetPath) const
{
	// Walked twice, up to check and count the widgets and then again to fill the path from its
	// end, so a path kept between events is filled in the storage it has.
	TLeasedWidgetPath<FWidgetPath, NumKeptPaths>::Clear(OutWidgetPath);
	int32 Depth = 0;
	const SWidget* Top = nullptr;
	for (const SWidget* Widget = &InWidget.Get(); Widget; Widget = Widget->GetParentWidgetPtr())
	{
		if (!Widget->GetVisibility().IsVisible())
		{
			return false;
		}
		Top = Widget;
		++Depth;
	}
	if (Depth == 0 || Top != &RootWindow.Get())
	{
		return false;
	}
	TArray<FArrangedWidget>& Widgets = OutWidgetPath.Widgets.GetInternalArray();
	Widgets.Reserve(Depth);
	for (int32 Index = 0; Index < Depth; ++Index)
	{
		Widgets.Add(FArrangedWidget(InWidget, InWidget->GetCachedGeometry()));
	}
	int32 Index = Depth - 1;
	for (SWidget* Widget = InWidget->GetParentWidgetPtr(); Widget; Widget = Widget->GetParentWidgetPtr())
	{
		Widgets[--Index] = FArrangedWidget(Widget->AsShared(), Widget->GetCachedGeometry());
	}
	OutWidgetPath.TopLevelWindow = RootWindow.ToSharedPtr();
	return true;
}

FWidgetPath FSlateApplication::LocateWidgetAt(const FVector2D& ScreenspacePosition) const
{
	FWidgetPath Path;
	LocateWidgetAt(ScreenspacePosition, Path);
	return Path;
}

void FSlateApplication::LocateWidgetAt(const FVector2D& ScreenspacePosition, FWidgetPath& OutPath) const
{
	TLeasedWidgetPath<FWidgetPath, NumKeptPaths>::Clear(OutPath);
	if (const TSharedPtr<SWidget> Hit = HittestGrid.FindWidgetAt(ScreenspacePosition))
	{
		FindPathToWidget(Hit.ToSharedRef(), OutPath);
	}
}

bool FSlateApplication::IsOnGameViewportPath(const FWidgetPath& Path) const
{
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	return Viewport && Path.ContainsWidget(Viewport.Get());
}

// Cursor

FVector2D FSlateApplication::GetCursorPos() const
{
	return Users[0]->CursorPosition;
}

FVector2D FSlateApplication::GetLastCursorPos() const
{
	return Users[0]->PreviousCursorPosition;
}

void FSlateApplication::SetCursorPos(const FVector2D& MouseCoordinate)
{
	Users[0]->SetCursorPosition(MouseCoordinate);
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->SetPosition(FMath::RoundToInt(MouseCoordinate.X), FMath::RoundToInt(MouseCoordinate.Y));
	}
}

void FSlateApplication::SetPlatformCursorVisibility(bool bNewVisibility)
{
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->Show(bNewVisibility);
	}
}

bool FSlateApplication::IsCursorVisible() const
{
	const TSharedPtr<ICursor> Cursor = GetPlatformCursor();
	return Cursor && Cursor->IsShown();
}

void FSlateApplication::QueryCursor()
{
	FSlateUser& User = *Users[0];
	const FPointerEvent Event(0, 0, User.CursorPosition, User.PreviousCursorPosition, User.PressedButtons, EKeys::Invalid, 0.f, ModifierKeys);
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, User.CursorPosition, bCaptured);
	FCursorReply Reply = FCursorReply::Unhandled();
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0 && !Reply.IsEventHandled(); --Index)
	{
		const FArrangedWidget& Arranged = Path.Widgets[Index];
		Reply = Arranged.Widget->OnCursorQuery(Arranged.Geometry, Event);
		if (bCaptured)
		{
			break;
		}
	}
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->SetType(Reply.IsEventHandled() ? Reply.GetCursor() : EMouseCursor::Default);
	}
}

// Input pre-processors

bool FSlateApplication::RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor, const int32 Index)
{
	if (!InputProcessor || FindInputPreProcessor(InputProcessor) != INDEX_NONE)
	{
		return false;
	}
	if (Index < 0 || Index >= InputPreProcessors.Num())
	{
		InputPreProcessors.Add(InputProcessor);
	}
	else
	{
		InputPreProcessors.Insert(InputProcessor, Index);
	}
	return true;
}

void FSlateApplication::UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor)
{
	const int32 Index = FindInputPreProcessor(InputProcessor);
	if (Index != INDEX_NONE)
	{
		InputPreProcessors.RemoveAt(Index);
	}
}

int32 FSlateApplication::FindInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor) const
{
	for (int32 Index = 0; Index < InputPreProcessors.Num(); ++Index)
	{
		if (InputPreProcessors[Index].Get() == InputProcessor.Get())
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// Game viewport

void FSlateApplication::RegisterGameViewport(const TSharedRef<SViewport>& InViewport)
{
	GameViewportWidget = InViewport;
}

void FSlateApplication::UnregisterGameViewport()
{
	GameViewportWidget.Reset();
}
