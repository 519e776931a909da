#pragma once

// Puts the engine's process-wide media state back to its start: a fresh main audio device (no
// sounds, mixes or records, master volume 1), the display model's defaults, the quality levels in
// force and the benchmark's simulated machine, and no subtitle listeners. For a harness that
// boots more than once in a process.
ENGINE_API void ResetEngineMediaForTests();
