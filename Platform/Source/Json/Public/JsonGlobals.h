#pragma once

#include "CoreTypes.h"

enum class EJson
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object
};

// Documents nested deeper than this are refused by the reader and the serializer, so hostile
// input can neither exhaust the stack nor build a tree whose destruction would.
constexpr int32 JsonMaxNestingDepth = 1024;
