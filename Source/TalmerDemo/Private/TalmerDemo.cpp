// The game's primary module. It has no start-up work of its own: its classes register with the
// object system, and its subsystems start with the game instance.
#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, TalmerDemo, "TalmerDemo");
