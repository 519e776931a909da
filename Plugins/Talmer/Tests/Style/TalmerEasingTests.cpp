/*
 * Checks the easing curves against fixed points, including input outside 0 to 1, and then samples
 * each curve to see which of them may leave that range.
 */
#include "Style/TalmerUIStyle.h"

#include <gtest/gtest.h>

TEST(TalmerEasing, CurvesByTable)
{
	struct FCase
	{
		ETalmerEasing Easing;
		float T;
		float Expected;
	};
	// Ease out fits 1 - (1 - t)^3, so 0.5 gives 1 - 0.125 = 0.875. Exponential fits 1 - 2^(-10t),
	// which is 0.5 at 0.1 but only about 0.99902 at 1, so the exact 1 expected there needs the end
	// point handled apart.
	const FCase Cases[] = {
		{ETalmerEasing::Linear, 0.3f, 0.3f},
		{ETalmerEasing::Linear, -1.f, 0.f},
		{ETalmerEasing::Linear, 2.f, 1.f},
		{ETalmerEasing::EaseOut, 0.f, 0.f},
		{ETalmerEasing::EaseOut, 0.5f, 0.875f},
		{ETalmerEasing::EaseOut, 1.f, 1.f},
		{ETalmerEasing::EaseInOut, 0.25f, 0.0625f},
		{ETalmerEasing::EaseInOut, 0.5f, 0.5f},
		{ETalmerEasing::EaseInOut, 0.75f, 0.9375f},
		{ETalmerEasing::EaseInOut, 1.f, 1.f},
		{ETalmerEasing::Back, 0.f, 0.f},
		{ETalmerEasing::Back, 0.5f, 1.0876975f},
		{ETalmerEasing::Back, 1.f, 1.f},
		{ETalmerEasing::Exponential, 0.f, 0.f},
		{ETalmerEasing::Exponential, 0.1f, 0.5f},
		{ETalmerEasing::Exponential, 1.f, 1.f},
		{ETalmerEasing::Exponential, 3.f, 1.f},
		// Anything outside the list eases out.
		{(ETalmerEasing)17, 0.5f, 0.875f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(TalmerUI::Ease(Case.Easing, Case.T), Case.Expected, 1e-5f) << "easing " << (int32)Case.Easing << " at " << Case.T;
	}
	EXPECT_NEAR(TalmerUI::EaseOut(0.5f), 0.875f, 1e-6f);
	EXPECT_FLOAT_EQ(TalmerUI::EaseOut(-3.f), 0.f);
}

TEST(TalmerEasing, BackOvershootsBeforeSettlingAndTheOthersStayWithinTheRange)
{
	float Highest = 0.f;
	for (int32 Step = 0; Step <= 100; ++Step)
	{
		const float T = Step / 100.f;
		Highest = FMath::Max(Highest, TalmerUI::Ease(ETalmerEasing::Back, T));
		for (const ETalmerEasing Easing : {ETalmerEasing::Linear, ETalmerEasing::EaseOut, ETalmerEasing::EaseInOut, ETalmerEasing::Exponential})
		{
			const float Value = TalmerUI::Ease(Easing, T);
			EXPECT_GE(Value, 0.f);
			EXPECT_LE(Value, 1.f);
		}
	}
	// The peak has to be searched for because the curve ends at exactly 1; 0.5 alone already gives
	// about 1.088.
	EXPECT_GT(Highest, 1.05f);
}
