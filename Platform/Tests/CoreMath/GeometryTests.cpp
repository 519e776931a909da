/*
 * Checks vectors, rotators, quaternions, transforms, margins and 2D boxes against small cases that
 * can be worked out by hand. The frame is X forward, Y right, Z up; rotators take pitch, yaw and
 * roll in degrees, while axis-angle quaternions take radians. Rotations are compared by what they
 * do to vectors, since different angles or opposite quaternion signs can describe one orientation.
 * Composition order differs between types: a quaternion product applies its right operand first, a
 * transform product its left.
 */
#include "Math/Box2D.h"
#include "Math/IntPoint.h"
#include "Math/Margin.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

#include <gtest/gtest.h>

namespace
{
	::testing::AssertionResult VectorNear(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-4f)
	{
		// Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print both
		// vectors.
		if (Actual.Equals(Expected, Tolerance))
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << Actual.ToString().ToUtf8() << " != " << Expected.ToString().ToUtf8();
	}

	// Rotators with the same effect on every axis are the same orientation, whatever their angles.
	::testing::AssertionResult SameOrientation(const FQuat& A, const FQuat& B)
	{
		// A rotation is linear, so agreement on the three basis axes means agreement on every
		// vector. It also accepts Q and -Q as equal, which comparing components would not.
		for (const FVector& Axis : {FVector::ForwardVector, FVector::RightVector, FVector::UpVector})
		{
			const FVector RA = A.RotateVector(Axis);
			const FVector RB = B.RotateVector(Axis);
			if (!RA.Equals(RB, 1e-3f))
			{
				return ::testing::AssertionFailure() << A.ToString().ToUtf8() << " and " << B.ToString().ToUtf8() << " differ on " << Axis.ToString().ToUtf8();
			}
		}
		return ::testing::AssertionSuccess();
	}
}

TEST(MathVector, ArithmeticNormalsAndText)
{
	const FVector V(3.f, 4.f, 0.f);
	EXPECT_FLOAT_EQ(V.Size(), 5.f);
	EXPECT_FLOAT_EQ(V.SizeSquared(), 25.f);
	EXPECT_TRUE(VectorNear(V.GetSafeNormal(), FVector(0.6f, 0.8f, 0.f)));
	EXPECT_EQ(FVector::ZeroVector.GetSafeNormal(), FVector::ZeroVector);
	// A vector this short counts as having no direction, so the result is zero and not the X axis.
	EXPECT_EQ(FVector(1e-5f, 0.f, 0.f).GetSafeNormal(), FVector::ZeroVector);

	FVector Tiny(1e-5f, 0.f, 0.f);
	// The in-place form reports the same case by returning false and leaves the vector unscaled.
	EXPECT_FALSE(Tiny.Normalize());
	EXPECT_EQ(Tiny, FVector(1e-5f, 0.f, 0.f));

	// X forward, Y right, Z up: forward x right is up.
	EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
	// Swapping the operands of a cross product flips its sign.
	EXPECT_EQ(FVector::CrossProduct(FVector::RightVector, FVector::ForwardVector), FVector::DownVector);
	EXPECT_FLOAT_EQ(FVector::DotProduct(FVector(1.f, 2.f, 3.f), FVector(4.f, -5.f, 6.f)), 12.f);
	EXPECT_FLOAT_EQ(FVector::Dist(FVector(1.f, 1.f, 1.f), FVector(1.f, 4.f, 5.f)), 5.f);
	// A single argument fills all three components: (2, 4, 6) minus (1, 1, 1).
	EXPECT_EQ(FVector(1.f, 2.f, 3.f) * 2.f - FVector(1.f), FVector(1.f, 3.f, 5.f));
	EXPECT_TRUE(VectorNear(FVector(10.f, 0.f, 0.f).GetClampedToMaxSize(2.f), FVector(2.f, 0.f, 0.f)));

	EXPECT_EQ(FVector(1.f, 2.f, 3.f).ToString().ToUtf8(), "X=1.000 Y=2.000 Z=3.000");
	EXPECT_EQ(FVector(-0.5f, 1234.5678f, 0.f).ToString().ToUtf8(), "X=-0.500 Y=1234.568 Z=0.000");
	EXPECT_EQ(FVector2D(1.f, 2.5f).ToString().ToUtf8(), "X=1.000 Y=2.500");
}

TEST(MathVector, Vector2DAndIntPoint)
{
	const FVector2D A(1.f, 2.f);
	EXPECT_EQ(A + FVector2D::UnitVector, FVector2D(2.f, 3.f));
	EXPECT_EQ(A * FVector2D(3.f, 4.f), FVector2D(3.f, 8.f));
	EXPECT_FLOAT_EQ(FVector2D(3.f, 4.f).Size(), 5.f);
	// In 2D the cross product is a single number, 1*1 - 0*0, positive when the second vector lies
	// on the +Y side of the first.
	EXPECT_FLOAT_EQ(FVector2D::CrossProduct(FVector2D(1.f, 0.f), FVector2D(0.f, 1.f)), 1.f);
	EXPECT_EQ(FVector2D::ZeroVector.GetSafeNormal(), FVector2D::ZeroVector);
	// Rounds to the nearest integer with halves going up, so -1.5 becomes -1 and not -2.
	EXPECT_EQ(FVector2D(1.6f, -1.5f).IntPoint(), FIntPoint(2, -1));
	EXPECT_TRUE(FVector2D(1.f, 0.f).GetRotated(90.f).Equals(FVector2D(0.f, 1.f)));

	const FIntPoint P(7, -3);
	EXPECT_EQ(P + FIntPoint(1, 1), FIntPoint(8, -2));
	EXPECT_EQ(P * 2, FIntPoint(14, -6));
	// Integer division drops the fraction toward zero: 7/2 is 3 and -3/2 is -1.
	EXPECT_EQ(P / 2, FIntPoint(3, -1));
	// A zero divisor gives the zero point, where a plain integer division would be undefined.
	EXPECT_EQ(P / 0, FIntPoint::ZeroValue);
	// 10/3 rounds up to 4, while 9/3 is exact and must stay 3.
	EXPECT_EQ(FIntPoint::DivideAndRoundUp(FIntPoint(10, 9), 3), FIntPoint(4, 3));
	EXPECT_NE(P, FIntPoint::ZeroValue);
	EXPECT_EQ(P.ToString().ToUtf8(), "X=7 Y=-3");
	EXPECT_EQ(FVector2D(P), FVector2D(7.f, -3.f));
}

TEST(MathRotator, DirectionsFollowTheEngineFrame)
{
	EXPECT_TRUE(VectorNear(FRotator(0.f, 0.f, 0.f).Vector(), FVector::ForwardVector));
	EXPECT_TRUE(VectorNear(FRotator(0.f, 90.f, 0.f).Vector(), FVector::RightVector));
	EXPECT_TRUE(VectorNear(FRotator(90.f, 0.f, 0.f).Vector(), FVector::UpVector));
	// A yaw of 90 degrees maps (x, y) to (-y, x) and leaves z alone.
	EXPECT_TRUE(VectorNear(FRotator(0.f, 90.f, 0.f).RotateVector(FVector(1.f, 2.f, 3.f)), FVector(-2.f, 1.f, 3.f)));
	// Positive roll tips the right side down.
	EXPECT_TRUE(VectorNear(FRotator(0.f, 0.f, 90.f).RotateVector(FVector::RightVector), FVector::DownVector));

	const FRotator R(30.f, -60.f, 45.f);
	const FVector V(1.f, -2.f, 0.5f);
	EXPECT_TRUE(VectorNear(R.UnrotateVector(R.RotateVector(V)), V));
	// A direction carries no roll and no length, so what comes back is the unit vector.
	EXPECT_TRUE(VectorNear(FVector(1.f, 1.f, 0.f).Rotation().Vector(), FVector(1.f, 1.f, 0.f).GetSafeNormal()));
	EXPECT_FLOAT_EQ(FVector(0.f, -5.f, 0.f).Rotation().Yaw, -90.f);
}

TEST(MathRotator, NormalizeAndClampAxes)
{
	struct FCase
	{
		float Angle;
		float Normalized;
		float Clamped;
	};
	// Normalized angles lie in (-180, 180], so -180 turns into 180; clamped ones lie in [0, 360).
	// For example, -190 + 360 gives 170 in both, while 270 normalizes to -90 and clamps to 270.
	const FCase Cases[] = {
		{270.f, -90.f, 270.f},
		{-190.f, 170.f, 170.f},
		{180.f, 180.f, 180.f},
		{-180.f, 180.f, 180.f},
		{540.f, 180.f, 180.f},
		{720.f, 0.f, 0.f},
		{-90.f, -90.f, 270.f},
		// -1e-6 + 360 rounds to 360 in float; it must still land inside [0, 360).
		{-1e-6f, 0.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FLOAT_EQ(FRotator::NormalizeAxis(Case.Angle), Case.Normalized) << Case.Angle;
		EXPECT_FLOAT_EQ(FRotator::ClampAxis(Case.Angle), Case.Clamped) << Case.Angle;
	}
	// Each axis is wrapped by itself: 370 - 360 = 10, -270 + 360 = 90 and 190 - 360 = -170. Clamp,
	// below, keeps the 190.
	const FRotator R = FRotator(370.f, -270.f, 190.f).GetNormalized();
	EXPECT_TRUE(R.Equals(FRotator(10.f, 90.f, -170.f)));
	EXPECT_EQ(FRotator(370.f, -270.f, 190.f).Clamp(), FRotator(10.f, 90.f, 190.f));
	EXPECT_TRUE(FRotator(360.f, -720.f, 0.f).IsNearlyZero());
	// In float this literal is already 360, so Equals has to compare angles modulo a full turn.
	EXPECT_TRUE(FRotator(0.f, 359.99999f, 0.f).Equals(FRotator::ZeroRotator, 1e-3f));
}

TEST(MathQuat, RotatorRoundTripAndConventionsAgree)
{
	// Pitch keeps clear of plus or minus 90 in these cases, so the original angles can be
	// recovered and compared directly. The poles are handled separately below.
	const FRotator Cases[] = {
		FRotator(0.f, 0.f, 0.f),
		FRotator(30.f, 45.f, 60.f),
		FRotator(-45.f, 170.f, -10.f),
		FRotator(10.f, -90.f, 180.f),
		FRotator(-80.f, 5.f, 120.f),
		FRotator(0.f, 180.f, 0.f),
	};
	const FVector Probe(1.f, -2.f, 3.f);
	for (const FRotator& R : Cases)
	{
		const FQuat Q = R.Quaternion();
		EXPECT_TRUE(Q.IsNormalized());
		// The quaternion route and the matrix route must agree on what the rotation does.
		EXPECT_TRUE(VectorNear(Q.RotateVector(Probe), R.RotateVector(Probe), 1e-3f)) << R.ToString().ToUtf8();
		EXPECT_TRUE(Q.Rotator().Equals(R, 1e-3f)) << R.ToString().ToUtf8() << " came back as " << Q.Rotator().ToString().ToUtf8();
		EXPECT_TRUE(VectorNear(Q.UnrotateVector(Q.RotateVector(Probe)), Probe));
	}

	// Straight up or down the angles are not unique; the orientation must still come back.
	// Just off vertical, yaw is still meaningful and roll is derived from it.
	for (const FRotator& R : {FRotator(90.f, 30.f, 20.f), FRotator(-90.f, -60.f, 45.f), FRotator(89.97f, 30.f, 20.f), FRotator(-89.97f, -60.f, 45.f)})
	{
		const FQuat Q = R.Quaternion();
		// Near the poles pitch snaps to exactly 90. For 89.97 that moves the direction by 0.03
		// degrees, about 0.0005 in unit length, which fits within the 1e-3 tolerance of
		// SameOrientation.
		EXPECT_FLOAT_EQ(FMath::Abs(Q.Rotator().Pitch), 90.f);
		EXPECT_TRUE(SameOrientation(Q.Rotator().Quaternion(), Q)) << R.ToString().ToUtf8();
	}

	// A * B applies B first.
	const FQuat Yaw90 = FRotator(0.f, 90.f, 0.f).Quaternion();
	const FQuat Pitch90 = FRotator(90.f, 0.f, 0.f).Quaternion();
	// The order is visible here: pitch lifts forward to up, and yaw leaves up alone. Applied the
	// other way round, yaw would turn forward to right and pitch would leave it there.
	EXPECT_TRUE(VectorNear((Yaw90 * Pitch90).RotateVector(FVector::ForwardVector), Yaw90.RotateVector(Pitch90.RotateVector(FVector::ForwardVector))));
	// Builds the same turn from radians about an axis and from degrees of yaw, so a mismatch in
	// unit or direction of turn shows up.
	EXPECT_TRUE(SameOrientation(FQuat(FVector::UpVector, HALF_PI), Yaw90));
	EXPECT_TRUE(VectorNear(FQuat(FVector::UpVector, HALF_PI).GetRotationAxis(), FVector::UpVector));
	EXPECT_NEAR(FQuat(FVector::UpVector, HALF_PI).GetAngle(), HALF_PI, 1e-5f);
	EXPECT_TRUE((Yaw90 * Yaw90.Inverse()).IsIdentity(1e-6f));
}

TEST(MathQuat, SlerpTakesTheShortestPath)
{
	const FQuat Start = FQuat::Identity;
	const FQuat Yaw90 = FQuat(FVector::UpVector, HALF_PI);
	const FQuat Yaw45 = FQuat(FVector::UpVector, HALF_PI * 0.5f);

	// -Yaw90 is the same rotation in the other hemisphere (negative dot with Start). Without the
	// flip the halfway point would be a 135-degree turn the other way.
	const FQuat Flipped = -Yaw90;
	// Guards the premise: the dot is about -0.707. If it were not negative, the loop below would
	// no longer exercise the flip.
	ASSERT_LT(Start | Flipped, 0.f);
	for (const FQuat& End : {Yaw90, Flipped})
	{
		const FQuat Half = FQuat::Slerp(Start, End, 0.5f);
		EXPECT_TRUE(Half.IsNormalized());
		EXPECT_TRUE(SameOrientation(Half, Yaw45)) << Half.ToString().ToUtf8();
		EXPECT_TRUE(SameOrientation(FQuat::Slerp(Start, End, 0.f), Start));
		// Compared by effect because the end point may come back with either sign.
		EXPECT_TRUE(SameOrientation(FQuat::Slerp(Start, End, 1.f), Yaw90));
		// At 0.5 both ends have equal weight, so the linear blend gives the same 45 degrees as
		// Slerp. At most other fractions the two would differ slightly.
		EXPECT_TRUE(SameOrientation(FQuat::FastLerp(Start, End, 0.5f), Yaw45));
	}
	// A quarter of 90 degrees. An uneven fraction also catches swapped end points, which a halfway
	// test can't.
	EXPECT_NEAR(FQuat::Slerp(Start, Flipped, 0.25f).Rotator().Yaw, 22.5f, 1e-3f);

	// Nearly equal rotations take the linear branch and stay normalised.
	const FQuat Close = FQuat(FVector::UpVector, 0.001f);
	const FQuat Mid = FQuat::Slerp(Start, Close, 0.5f);
	EXPECT_TRUE(Mid.IsNormalized());
	// The expected yaw is about 0.0286 degrees, so the tolerance has to be this tight to tell it
	// from no rotation.
	EXPECT_NEAR(Mid.Rotator().Yaw, FMath::RadiansToDegrees(0.0005f), 1e-4f);

	// A zero quaternion has no length to divide by, so normalizing it falls back to identity.
	EXPECT_TRUE(FQuat(0.f, 0.f, 0.f, 0.f).GetNormalized().IsIdentity());
}

TEST(MathTransform, PositionsRoundTripThroughScaleRotationTranslation)
{
	// A position is scaled, then rotated, then moved: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
	// then (10, 2, 0). TransformVector leaves out the last step.
	const FTransform T(FRotator(0.f, 90.f, 0.f), FVector(10.f, 0.f, 0.f), FVector(2.f, 2.f, 2.f));
	EXPECT_TRUE(VectorNear(T.TransformPosition(FVector(1.f, 0.f, 0.f)), FVector(10.f, 2.f, 0.f)));
	EXPECT_TRUE(VectorNear(T.TransformVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 2.f, 0.f)));
	EXPECT_TRUE(VectorNear(T.InverseTransformPosition(FVector(10.f, 2.f, 0.f)), FVector(1.f, 0.f, 0.f)));

	const FTransform Other(FRotator(30.f, 0.f, 15.f), FVector(-1.f, 5.f, 2.f), FVector(0.5f, 0.5f, 0.5f));
	const FVector P(3.f, -1.f, 4.f);
	// T is applied first, the reverse of the quaternion order. Both scales are uniform because an
	// uneven scale combined with rotation can shear, which a single scale, rotation and
	// translation can't hold.
	EXPECT_TRUE(VectorNear((T * Other).TransformPosition(P), Other.TransformPosition(T.TransformPosition(P)), 1e-3f));
	EXPECT_TRUE(VectorNear(T.Inverse().TransformPosition(T.TransformPosition(P)), P, 1e-3f));

	FTransform Flat = FTransform::Identity;
	EXPECT_TRUE(Flat.IsIdentity());
	Flat.SetLocation(FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(Flat.GetLocation(), FVector(1.f, 2.f, 3.f));
	Flat.SetScale3D(FVector(1.f, 0.f, 1.f));
	// A flattened axis cannot be recovered; it comes back as 0, never infinity.
	const FVector Back = Flat.InverseTransformPosition(FVector(2.f, 5.f, 4.f));
	EXPECT_FALSE(Back.ContainsNaN());
	// Subtracting the location gives (1, 3, 1); the 3 on the flattened axis is replaced by 0
	// instead of being divided by 0.
	EXPECT_TRUE(VectorNear(Back, FVector(1.f, 0.f, 1.f)));
}

TEST(MathMarginAndBox, MarginConstructorsAndBoxGrowth)
{
	EXPECT_EQ(FMargin(2.f), FMargin(2.f, 2.f, 2.f, 2.f));
	// Two arguments are horizontal then vertical, each used for both opposite sides, so the totals
	// are 3 + 3 and 4 + 4.
	const FMargin HV(3.f, 4.f);
	EXPECT_EQ(HV, FMargin(3.f, 4.f, 3.f, 4.f));
	EXPECT_FLOAT_EQ(HV.GetTotalSpaceAlong<Orient_Horizontal>(), 6.f);
	EXPECT_FLOAT_EQ(HV.GetTotalSpaceAlong<Orient_Vertical>(), 8.f);
	EXPECT_EQ(FMargin(1.f, 2.f, 3.f, 4.f).GetDesiredSize(), FVector2D(4.f, 6.f));
	EXPECT_EQ(FMargin(1.f, 2.f, 3.f, 4.f) + FMargin(1.f), FMargin(2.f, 3.f, 4.f, 5.f));
	EXPECT_EQ(FMargin(1.f, 2.f, 3.f, 4.f) * 2.f, FMargin(2.f, 4.f, 6.f, 8.f));

	// A new box holds no points. The first one added has to set both corners; merging it with
	// leftover corner values could stretch the box to places no point was.
	FBox2D Box;
	EXPECT_FALSE(Box.bIsValid);
	Box += FVector2D(2.f, 3.f);
	EXPECT_TRUE(Box.bIsValid);
	EXPECT_EQ(Box.Min, FVector2D(2.f, 3.f));
	Box += FVector2D(-1.f, 5.f);
	// The corners are now (-1, 3) and (2, 5).
	EXPECT_EQ(Box.GetSize(), FVector2D(3.f, 2.f));
	EXPECT_EQ(Box.GetCenter(), FVector2D(0.5f, 4.f));
	EXPECT_TRUE(Box.IsInside(FVector2D(0.f, 4.f)));
	// A point exactly on the edge is not inside.
	EXPECT_FALSE(Box.IsInside(FVector2D(-1.f, 4.f)));
	// Intersect does count a shared edge: this box starts at y = 3, where the other one ends. The
	// next box starts at x = 3, past the maximum of 2, so it misses.
	EXPECT_TRUE(Box.Intersect(FBox2D(FVector2D(1.f, 1.f), FVector2D(10.f, 3.f))));
	EXPECT_FALSE(Box.Intersect(FBox2D(FVector2D(3.f, 0.f), FVector2D(4.f, 1.f))));
}
