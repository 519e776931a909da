#pragma once

// The vector intrinsics the scene passes' wide loops are written in, and whether the processor has
// their registers. Each wide function names the instruction sets it needs on itself and is called
// only when the processor has them, so the intrinsics are declared here for every build, not only
// those that target the wider sets.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__clang__)
#include <immintrin.h>
#elif defined(__x86_64__)
// The 512-bit intrinsics start some results from a deliberately undefined register, which this
// compiler takes for a use of an uninitialised value once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#if defined(__x86_64__)
namespace ScenePasses
{
	// Whether this processor has the registers the sixteen-wide loops are written for, asked once.
	inline bool HasSixteenWide()
	{
		static const bool bHas = []
		{
			__builtin_cpu_init();
			return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
		}();
		return bHas;
	}

	// Whether it has those of the eight-wide ones.
	inline bool HasEightWide()
	{
		static const bool bHas = []
		{
			__builtin_cpu_init();
			return __builtin_cpu_supports("avx2") != 0;
		}();
		return bHas;
	}
}
#endif
