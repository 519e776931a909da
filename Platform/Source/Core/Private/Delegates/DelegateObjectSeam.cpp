#include "Delegates/DelegateObjectSeam.h"

bool (*GIsDelegateObjectAlive)(const FDelegateObjectRef& Ref) = nullptr;
FDelegateObjectRef (*GMakeDelegateObjectRef)(const UObject* Object) = nullptr;
