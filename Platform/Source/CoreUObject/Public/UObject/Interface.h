#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// The reflected side of an interface (UFooInterface); its native side is IFooInterface.
class UInterface : public UObject
{
	DECLARE_CLASS_INTRINSIC(UInterface, UObject)
};

class IInterface
{
public:
	typedef UInterface UClassType;
	virtual ~IInterface() = default;
};
