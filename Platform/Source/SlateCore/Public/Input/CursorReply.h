#pragma once

#include "CoreTypes.h"
#include "Types/SlateEnums.h"

// A widget's answer to "which cursor should show over you?": a cursor, or no opinion (the
// parent is asked next).
class FCursorReply
{
public:
	static FCursorReply Unhandled() { return FCursorReply(); }
	static FCursorReply Cursor(EMouseCursor::Type InCursor)
	{
		FCursorReply Reply;
		Reply.bIsHandled = true;
		Reply.MouseCursor = InCursor;
		return Reply;
	}

	bool IsEventHandled() const { return bIsHandled; }
	EMouseCursor::Type GetCursor() const { return MouseCursor; }

private:
	EMouseCursor::Type MouseCursor = EMouseCursor::Default;
	bool bIsHandled = false;
};
