#pragma once

// Puts every Core platform service back to its start-up state, so one test cannot leak into the
// next: real clock with virtual time 0 and FDateTime::Now on the system clock, FApp times and
// GFrameCounter zeroed, default project and engine folders, empty command line, launch recorder
// cleared and recording, no exit request, no locale override, no injected write failures, core
// ticker emptied, console variables at their defaults, modules shut down, plugins rescanned.
void ResetCoreServicesForTests();
