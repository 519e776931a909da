/*
 * Creates the shader compiling manager and publishes it through a global pointer.
 */
#include "ShaderCompiler.h"

namespace
{
	FShaderCompilingManager GManagerInstance;
}

FShaderCompilingManager* GShaderCompilingManager = &GManagerInstance;
