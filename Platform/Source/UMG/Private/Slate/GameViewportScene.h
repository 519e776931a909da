#pragma once

#include "CoreMinimal.h"
#include "Rendering/SceneRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "UObject/WeakObjectPtr.h"

class UGameViewportClient;

// The game viewport's picture of the level under its widgets: each local player's camera (its
// camera manager's final view, after shakes, modifiers and view-target blends) drawn into that
// player's part of the screen.
class FGameViewportScene : public ISlateViewportScene
{
public:
	explicit FGameViewportScene(UGameViewportClient* InClient);

	// ISlateViewportScene
	void UpdatePicture(int32 Width, int32 Height, const TFunction<void()>& BeforeDrawing = nullptr) override;
	uint64 GetPictureRevision() const override { return Revision; }
	bool HasPicture() const override { return Renderer.HasPicture(); }
	void CopyPicture(FSlateFrameBuffer& Frame, const FSlatePixelRect& Rect) const override;
	const TArray<FColor>* GetPicturePixels() const override { return Renderer.HasPicture() ? &Renderer.GetPixels() : nullptr; }
	bool IsPictureMoving() const override { return Renderer.IsMoving(); }
	void SetDrawnOnOneThread(bool bOneThread) override { Renderer.SetParallel(!bOneThread); }
	void SetChangesTracked(bool bTracked) override { Renderer.SetTracksChanges(bTracked); }
	const uint64* GetPictureChanges(uint64 Since, int32& OutWordsPerRow, int32& OutBlockPixels) const override;

	const FSceneRenderer& GetRenderer() const { return Renderer; }

private:
	TWeakObjectPtr<UGameViewportClient> Client;
	FSceneRenderer Renderer;
	TArray<FSceneRenderView> Views;
	uint64 Revision = 0;
	// The revision the renderer's note of changes is from, when it has one.
	bool bChangesFromLast = false;
};
