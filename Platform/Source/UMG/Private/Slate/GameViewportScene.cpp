// Hands the players' views of the viewport's world to the scene renderer and its picture to the
// UI's frame.
#include "Slate/GameViewportScene.h"

#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/SlateFrameBuffer.h"

#include <cstring>

FGameViewportScene::FGameViewportScene(UGameViewportClient* InClient)
	: Client(InClient)
{
}

// Gathers one view for each local player who has a camera and a screen area, then has the renderer
// draw them. Views is rebuilt on every call, so players who left drop out.
void FGameViewportScene::UpdatePicture(int32 Width, int32 Height, const TFunction<void()>& BeforeDrawing)
{
	Views.Reset();
	const UGameViewportClient* Viewport = Client.Get();
	const UGameInstance* GameInstance = Viewport ? Viewport->GetGameInstance() : nullptr;
	UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
	if (GameInstance && World)
	{
		for (const ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			const APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr;
			const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager.Get() : nullptr;
			FVector2D Origin, Size;
			if (!Camera || !Viewport->GetPlayerScreenArea(Player, Origin, Size))
			{
				continue;
			}
			FSceneRenderView& View = Views.AddDefaulted_GetRef();
			View.View = Camera->GetCameraCacheView();
			// Both edges are rounded from fractions of the full size, not from a rounded width, so
			// neighbouring areas meet on the same pixel with no gap or overlap.
			View.X0 = FMath::RoundToInt(Origin.X * (float)Width);
			View.Y0 = FMath::RoundToInt(Origin.Y * (float)Height);
			View.X1 = FMath::RoundToInt((Origin.X + Size.X) * (float)Width);
			View.Y1 = FMath::RoundToInt((Origin.Y + Size.Y) * (float)Height);
		}
	}
	// The revision moves on only when Render returns true, so an unchanged number means the same
	// picture.
	if (Renderer.Render(World, Views, Width, Height, BeforeDrawing))
	{
		++Revision;
		bChangesFromLast = Renderer.HasChanges();
	}
}

const uint64* FGameViewportScene::GetPictureChanges(uint64 Since, int32& OutWordsPerRow, int32& OutBlockPixels) const
{
	// The renderer's note covers a single step: at revision 8 only a caller who has seen 7 can use
	// it. Null tells the others that no such note applies.
	if (!bChangesFromLast || !Renderer.HasChanges() || !Renderer.HasPicture() || Since + 1 != Revision)
	{
		return nullptr;
	}
	OutWordsPerRow = Renderer.GetChangeWordsPerRow();
	OutBlockPixels = FSceneRenderer::ChangeBlockPixels;
	return Renderer.GetChangedBlocks(0);
}

void FGameViewportScene::CopyPicture(FSlateFrameBuffer& Frame, const FSlatePixelRect& InRect) const
{
	// Clipped to both frame and picture, whose sizes may differ.
	const FSlatePixelRect Rect = InRect.Intersection(FSlatePixelRect(0, 0, FMath::Min(Frame.GetWidth(), Renderer.GetWidth()), FMath::Min(Frame.GetHeight(), Renderer.GetHeight())));
	if (Rect.IsEmpty() || !Renderer.HasPicture())
	{
		return;
	}
	const FColor* Source = Renderer.GetPixels().GetData();
	for (int32 Y = Rect.Y0; Y < Rect.Y1; ++Y)
	{
		// Copied row by row because the two buffers have their own widths; the 64-bit offset keeps
		// large pictures from overflowing.
		std::memcpy(static_cast<void*>(Frame.GetData() + (int64)Y * Frame.GetWidth() + Rect.X0), Source + (int64)Y * Renderer.GetWidth() + Rect.X0,
					sizeof(FColor) * (SIZE_T)(Rect.X1 - Rect.X0));
	}
}
