/*
 * Defines four global function pointers that start out null, so they must be assigned before
 * anything can be called through them.
 */
#include "Delegates/DelegateObjectSeam.h"
#include "UObject/ScriptDelegates.h"

bool (*GIsDelegateObjectAlive)(const FDelegateObjectRef& Ref) = nullptr;
FDelegateObjectRef (*GMakeDelegateObjectRef)(const UObject* Object) = nullptr;

const void* (*GFindScriptFunction)(const UObject* Object, FName FunctionName, const void* SignatureId) = nullptr;
void (*GInvokeScriptFunction)(const void* Function, UObject* Object, void* const* Args, void* Result) = nullptr;
