#pragma once

#include "CoreMinimal.h"

// Shader compilation in the background. This engine draws no scene, so no job is ever queued on
// its own; tests put a number of outstanding jobs in place to stand for a compile still running
// after a map load.
class ENGINE_API FShaderCompilingManager
{
public:
	int32 GetNumRemainingJobs() const { return NumRemainingJobs; }
	bool IsCompiling() const { return NumRemainingJobs > 0; }
	// Blocks until everything is compiled: the count drops to zero.
	void FinishAllCompilation() { NumRemainingJobs = 0; }

	// Negative counts are taken as zero.
	void SetNumRemainingJobsForTests(int32 InJobs) { NumRemainingJobs = InJobs > 0 ? InJobs : 0; }

private:
	int32 NumRemainingJobs = 0;
};

// The process's one manager; it exists from the start of the program.
extern ENGINE_API FShaderCompilingManager* GShaderCompilingManager;
