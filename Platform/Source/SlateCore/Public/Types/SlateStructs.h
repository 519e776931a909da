#pragma once

#include "CoreTypes.h"

// A size that may be left unspecified (the widget then uses what its content wants).
struct FOptionalSize
{
	constexpr FOptionalSize() = default;
	constexpr FOptionalSize(float InSize)
		: Size(InSize)
	{
	}

	constexpr bool IsSet() const { return Size != Unspecified; }
	constexpr float Get() const { return Size; }
	constexpr bool operator==(const FOptionalSize& Other) const { return Size == Other.Size; }
	constexpr bool operator!=(const FOptionalSize& Other) const { return Size != Other.Size; }

private:
	static constexpr float Unspecified = -1.f;
	float Size = Unspecified;
};
