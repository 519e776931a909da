#pragma once

// Delegates: single-cast (TDelegate), multicast with handles (TMulticastDelegate), dynamic
// script-visible ones (AddDynamic and friends) and the DECLARE_* macros that name them.
#include "CoreTypes.h"
#include "Delegates/DelegateCombinations.h"
#include "Delegates/DelegateObjectSeam.h"
#include "Delegates/DelegateSignatureImpl.h"
#include "Delegates/DynamicDelegates.h"
#include "Delegates/IDelegateInstance.h"
#include "Delegates/MulticastDelegateBase.h"

DECLARE_DELEGATE(FSimpleDelegate);
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate);
