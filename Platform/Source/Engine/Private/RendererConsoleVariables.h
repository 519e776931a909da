#pragma once

// The renderer's own settings that a game may change through the console manager. There is no
// renderer here, so nothing reads them back; they exist so that games find, read and set them by
// name as they would on the engine, and tests can see what was set.
void RegisterRendererConsoleVariables();
