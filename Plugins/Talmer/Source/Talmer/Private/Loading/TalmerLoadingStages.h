#pragma once

// How far the loading bar stands at each stage of a loading, in the order they come: the preload
// fills the first share, the blocking map load and the arrival of the new world each set a mark,
// and the world's readiness fills the share after it. Seamless travel, which loads behind the old
// world, has marks of its own. The bar never goes back, so a stage reached by another road (a
// travel the subsystem did not start) only raises it.
#include "CoreMinimal.h"

namespace TalmerLoadingStages
{
	inline constexpr float PreloadShare = 0.7f;
	inline constexpr float PreloadedProgress = 0.7f;
	inline constexpr float BlockingLoadProgress = 0.72f;
	inline constexpr float MapLoadedProgress = 0.8f;
	inline constexpr float ReadinessShare = 0.19f;
	inline constexpr float SeamlessStartProgress = 0.3f;
	inline constexpr float SeamlessTransitionProgress = 0.6f;
}
