/*
 * Registers SlateCore as a module, with no startup or shutdown code of its own.
 */
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, SlateCore)
