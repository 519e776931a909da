#include "UMGModule.h"

#include "Components/Widget.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/Font.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "PngCodec.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "Slate/TextureBrushResolver.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "UnrealClient.h"
#include "Widgets/SViewport.h"

IMPLEMENT_MODULE(FUMGModule, UMG)

namespace
{
	TWeakObjectPtr<UEngine> GHookedEngine;

	UGameInstance* FindGameInstance()
	{
		if (!GEngine)
		{
			return nullptr;
		}
		for (const TUniquePtr<FWorldContext>& Context : GEngine->GetWorldContexts())
		{
			if (Context->OwningGameInstance)
			{
				return Context->OwningGameInstance;
			}
		}
		return nullptr;
	}

	void ShutdownViewport()
	{
		if (!GEngine || !GEngine->GameViewport)
		{
			return;
		}
		UGameViewportClient* Viewport = GEngine->GameViewport;
		GEngine->GameViewport = nullptr;
		Viewport->Shutdown();
		Viewport->RemoveFromRoot();
		Viewport->MarkAsGarbage();
	}

	UGameViewportClient* GetOrCreateViewport()
	{
		if (!GEngine)
		{
			return nullptr;
		}
		if (!GEngine->GameViewport)
		{
			UGameViewportClient* Viewport = NewObject<UGameViewportClient>(GEngine, FName(TEXT("GameViewport")));
			Viewport->AddToRoot();
			Viewport->Init(FindGameInstance());
			GEngine->GameViewport = Viewport;
		}
		else if (!GEngine->GameViewport->GetGameInstance())
		{
			// Made before the game instance existed.
			GEngine->GameViewport->Init(FindGameInstance());
		}
		return GEngine->GameViewport;
	}

	void ApplyDisplaySettings()
	{
		if (FSlateSoftwareRenderer* Renderer = FSlateApplication::Get().GetSoftwareRenderer())
		{
			Renderer->SetDisplayGamma(GEngine ? GEngine->DisplayGamma : 2.2f);
		}
	}

	// As in the engine, a listener for the pixels takes the picture in place of a file: a save's
	// thumbnail would otherwise leave a picture the player never took in the screenshot folder.
	void DeliverScreenshot(int32 Width, int32 Height, const TArray<FColor>& Pixels)
	{
		if (UGameViewportClient::OnScreenshotCaptured().IsBound())
		{
			FScreenshotRequest::OnScreenshotTaken(FString());
			UGameViewportClient::OnScreenshotCaptured().Broadcast(Width, Height, Pixels);
			return;
		}
		const FString Filename = FScreenshotRequest::GetFilename();
		FString Written;
		TArray<uint8> Png;
		if (FPngCodec::Encode(reinterpret_cast<const uint8*>(Pixels.GetData()), Width, Height, ERGBFormat::BGRA, Png) &&
			FFileHelper::SaveArrayToFile(Png, *Filename))
		{
			Written = Filename;
		}
		FScreenshotRequest::OnScreenshotTaken(Written);
	}

	void TakeScreenshot()
	{
		FSlateApplication& Application = FSlateApplication::Get();
		const FSlateFrameBuffer* Frame = FScreenshotRequest::GetPictureForTests();
		if (!Frame && FScreenshotRequest::ShouldShowUI())
		{
			Frame = FUMGModule::RenderCurrentFrame();
			if (!Frame)
			{
				FScreenshotRequest::Reset();
				return;
			}
		}
		if (Frame)
		{
			DeliverScreenshot(Frame->GetWidth(), Frame->GetHeight(), Frame->GetPixels());
			return;
		}
		// Without widgets the picture is what the game draws: the level, or black without one.
		const FVector2D Size = Application.GetViewportSize();
		const int32 Width = FMath::Max(1, FMath::RoundToInt(Size.X));
		const int32 Height = FMath::Max(1, FMath::RoundToInt(Size.Y));
		const TSharedPtr<ISlateViewportScene>& Scene = Application.GetViewportScene();
		if (Scene)
		{
			// A new picture of the level leaves what the interface keeps of its frame over the old
			// one of no use (its next frame is drawn whole): it goes before the picture is drawn.
			Scene->UpdatePicture(Width, Height, [&Application]()
								 { Application.ReleaseRenderingMemory(); });
		}
		FSlateSoftwareRenderer* Renderer = Application.GetSoftwareRenderer();
		const TArray<FColor>* Level = Scene && Scene->HasPicture() ? Scene->GetPicturePixels() : nullptr;
		// The level's picture is the shot as it stands unless a post pass changes its colours: a
		// copy would only sit beside it and the frame, the largest buffers there are.
		if (Level && Level->Num() == Width * Height && !(Renderer && Renderer->HasPostProcess()))
		{
			DeliverScreenshot(Width, Height, *Level);
			return;
		}
		FSlateFrameBuffer NoUI(Width, Height);
		if (Scene && Scene->HasPicture())
		{
			Scene->CopyPicture(NoUI, FSlatePixelRect(0, 0, Width, Height));
		}
		else
		{
			NoUI.Clear(FLinearColor::Black);
		}
		if (Renderer)
		{
			Renderer->ApplyPostProcess(NoUI);
		}
		DeliverScreenshot(Width, Height, NoUI.GetPixels());
	}

	void HandleProcessInput(float DeltaSeconds)
	{
		if (FSlateApplication::IsInitialized())
		{
			GetOrCreateViewport();
			FSlateApplication::Get().PumpMessages();
		}
	}

	void HandleTickWidgets(float DeltaSeconds)
	{
		if (FSlateApplication::IsInitialized())
		{
			ApplyDisplaySettings();
			FSlateApplication::Get().Tick(DeltaSeconds);
		}
	}

	void HandleEndOfFrame(float DeltaSeconds)
	{
		// Served once a frame has been painted after the request, so the shot shows whatever the
		// caller changed before asking.
		if (FSlateApplication::IsInitialized() && FScreenshotRequest::IsScreenshotRequested() &&
			FSlateApplication::Get().GetFrameNumber() > FScreenshotRequest::GetRequestFrame())
		{
			TakeScreenshot();
		}
	}

	void HandlePreExit(float DeltaSeconds)
	{
		ShutdownViewport();
		GHookedEngine.Reset();
	}

	void HandleInputModeApplied(APlayerController* PlayerController)
	{
		if (!PlayerController || !FSlateApplication::IsInitialized())
		{
			return;
		}
		const FAppliedInputMode& Mode = PlayerController->GetAppliedInputMode();
		const int32 UserIndex = UWidget::GetUserIndexForPlayer(PlayerController);
		FSlateApplication& Application = FSlateApplication::Get();
		if (Mode.WidgetToFocus.IsValid())
		{
			Application.SetUserFocus(UserIndex, Mode.WidgetToFocus, EFocusCause::SetDirectly);
		}
		else if (Mode.Kind == EInputModeKind::GameOnly)
		{
			if (TSharedPtr<SViewport> Viewport = Application.GetGameViewport())
			{
				Application.SetUserFocus(UserIndex, StaticCastSharedPtr<SWidget>(Viewport), EFocusCause::SetDirectly);
			}
		}
	}
}

void FUMGModule::StartupModule()
{
	// The UI exists from the module's start (a windowed host may have made it already, over its
	// own platform); the engine hooks follow as soon as an engine runs.
	if (!FSlateApplication::IsInitialized())
	{
		FSlateApplication::Create();
	}
	EnsureEngineHooks();
}

void FUMGModule::ShutdownModule()
{
	ShutdownViewport();
	GHookedEngine.Reset();
}

void FUMGModule::EnsureEngineHooks()
{
	static bool bProcessHooksAdded = false;
	if (!bProcessHooksAdded)
	{
		bProcessHooksAdded = true;
		APlayerController::OnInputModeApplied().AddStatic(&HandleInputModeApplied);
		// Brushes naming a texture object draw its pixels from the first frame on.
		TextureBrushResolver::EnsureRegistered();
	}
	if (!GEngine || GHookedEngine.Get() == GEngine)
	{
		return;
	}
	GHookedEngine = GEngine;
	if (!FSlateApplication::IsInitialized())
	{
		FSlateApplication::Create();
	}
	// The hooks outlive an engine that exits: one that boots after it in the same process takes
	// them over rather than adding a second set, which would tick and paint the UI twice a frame.
	static FDelegateHandle Hooks[4];
	FEngineFrameHooks::ProcessInput.Remove(Hooks[0]);
	FEngineFrameHooks::TickWidgets.Remove(Hooks[1]);
	FEngineFrameHooks::EndOfFrame.Remove(Hooks[2]);
	FEngineFrameHooks::PreExit.Remove(Hooks[3]);
	Hooks[0] = FEngineFrameHooks::ProcessInput.AddStatic(&HandleProcessInput);
	Hooks[1] = FEngineFrameHooks::TickWidgets.AddStatic(&HandleTickWidgets);
	Hooks[2] = FEngineFrameHooks::EndOfFrame.AddStatic(&HandleEndOfFrame);
	Hooks[3] = FEngineFrameHooks::PreExit.AddStatic(&HandlePreExit);
	FScreenshotRequest::Reset();
	UFont::RegisterEngineFonts();
	GetOrCreateViewport();
}

const FSlateFrameBuffer* FUMGModule::RenderCurrentFrame()
{
	if (!FSlateApplication::IsInitialized())
	{
		return nullptr;
	}
	ApplyDisplaySettings();
	// Whoever asks for the frame (a screenshot, a test) gets it drawn whole.
	FSlateApplication::Get().RenderFrame(ESlateRepaint::Full);
	return &FSlateApplication::Get().GetFrameBuffer();
}
