#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Rendering/SlateDamageTracker.h"
#include "Templates/Function.h"

class FSlateFrameBuffer;

// The game's picture that the interface is drawn over (the level as the players' cameras see it).
// The UI's frame asks it to catch up before drawing, and takes its pixels where it would
// otherwise clear to black.
class ISlateViewportScene
{
public:
	virtual ~ISlateViewportScene() = default;

	// Brings the picture up to date for a frame of this size. BeforeDrawing, when given, is called
	// once the picture is known to change and before it is drawn, so that what a caller keeps of
	// the old one (copies of pixels over it) can go before the new one takes its memory.
	virtual void UpdatePicture(int32 Width, int32 Height, const TFunction<void()>& BeforeDrawing = nullptr) = 0;
	// Grows whenever the picture's pixels change, so each frame drawn over it can tell, whoever
	// asked for the update.
	virtual uint64 GetPictureRevision() const = 0;
	// False when there is nothing to show: the frame under the interface is black.
	virtual bool HasPicture() const = 0;
	// Writes the picture's pixels of Rect (cut to both) into the frame, which is as large as the
	// last update asked.
	virtual void CopyPicture(FSlateFrameBuffer& Frame, const FSlatePixelRect& Rect) const = 0;
	// The picture itself, row after row at the size the last update asked; null without one.
	virtual const TArray<FColor>* GetPicturePixels() const = 0;
	// Whether what the picture shows was still moving at the last update, drawn again or not: a
	// picture kept while its camera moves by less than a pixel is drawn again a few frames later,
	// so the frame after it is due whether or not this one changed.
	virtual bool IsPictureMoving() const { return false; }
	// Whether the next pictures may be drawn on one thread: true while the frame waits on nothing
	// else, when threads woken to draw them cost the process more than they save the frame.
	virtual void SetDrawnOnOneThread(bool) {}
	// Whether the next pictures note which of their pixels changed from the one before: a frame
	// that laid the last picture under a still interface then lays only those again.
	virtual void SetChangesTracked(bool) {}
	// Where the picture differs from the one of revision Since, which it followed: a bit for each
	// block of OutBlockPixels pixels of a row (block B of row Y is bit B % 64 of word
	// Y * OutWordsPerRow + B / 64). Null when that is not known.
	virtual const uint64* GetPictureChanges(uint64 Since, int32& OutWordsPerRow, int32& OutBlockPixels) const { return nullptr; }
};
