/*
 * Draws an icon as a grid of coverage values and turns it into white pixels whose alpha is that
 * coverage. RasterizeIcon looks up the size, starts an empty mask, lets DrawIcon add and cut
 * shapes, and converts the cells to bytes. Shapes are placed in pixel coordinates with Y growing
 * downwards, so the numbers in DrawIcon belong to the sizes in GetIconSize and the two must be
 * changed together. The order of shapes matters, since a cut removes only what was drawn before
 * it.
 */
#include "Style/TalmerIcons.h"

#include "Math/UnrealMathUtility.h"

// Drawing the built-in icons and panels: each one a coverage mask of signed distances, so they stay
// smooth at any size the style asks for.

namespace
{
	// RasterizeIcon refuses values above this one, so it has to name the last entry of the enum:
	// an icon added after Sun would not be drawn until this is moved.
	constexpr uint8 LastTexture = static_cast<uint8>(ETalmerTexture::Sun);
	constexpr double Pi = 3.14159265358979323846;

	struct FPoint
	{
		double X = 0.0;
		double Y = 0.0;
	};

	FPoint operator-(const FPoint& A, const FPoint& B)
	{
		return {A.X - B.X, A.Y - B.Y};
	}

	double Length(const FPoint& V)
	{
		return FMath::Sqrt(V.X * V.X + V.Y * V.Y);
	}
	double Dot(const FPoint& A, const FPoint& B)
	{
		return A.X * B.X + A.Y * B.Y;
	}
	double Cross(const FPoint& A, const FPoint& B)
	{
		return A.X * B.Y - A.Y * B.X;
	}

	double Saturate(double Value)
	{
		return FMath::Clamp(Value, 0.0, 1.0);
	}

	double SmoothStep(double T)
	{
		T = Saturate(T);
		return T * T * (3.0 - 2.0 * T);
	}

	// Coverage of a cell by a shape, from its signed distance, with one pixel of anti-aliasing.
	double Fill(double Distance)
	{
		// Distances are negative inside a shape: -0.5 or less gives 1, 0 gives 0.5, and 0.5 or
		// more gives 0.
		return Saturate(0.5 - Distance);
	}
	// Covers a band reaching HalfWidth to both sides of the edge. With a HalfWidth of 2, a
	// distance of 0 gives 1, and 2 or -2 gives 0.5.
	double Outline(double Distance, double HalfWidth)
	{
		return Saturate(0.5 - (FMath::Abs(Distance) - HalfWidth));
	}
	// Expects an unsigned distance, as SegmentDistance returns, and thickens the line by HalfWidth
	// all round, which also rounds its ends.
	double Stroke(double Distance, double HalfWidth)
	{
		return Saturate(0.5 - (Distance - HalfWidth));
	}

	// Measures the distance to a box shrunk by Radius and then takes Radius off, which rounds the
	// corners. The length counts outside the shrunk box and the Min term inside it, so at least
	// one of them is zero. At the centre of a box with half extents 15.5 and radius 8 this gives 0
	// - 7.5 - 8 = -15.5.
	double RoundedBox(const FPoint& P, const FPoint& C, double HalfX, double HalfY, double Radius)
	{
		const double QX = FMath::Abs(P.X - C.X) - (HalfX - Radius);
		const double QY = FMath::Abs(P.Y - C.Y) - (HalfY - Radius);
		const FPoint Outside{FMath::Max(QX, 0.0), FMath::Max(QY, 0.0)};
		return Length(Outside) + FMath::Min(FMath::Max(QX, QY), 0.0) - Radius;
	}

	double Disc(const FPoint& P, const FPoint& C, double Radius)
	{
		return Length(P - C) - Radius;
	}

	double SegmentDistance(const FPoint& P, const FPoint& A, const FPoint& B)
	{
		const FPoint AB = B - A;
		const FPoint AP = P - A;
		const double LengthSquared = Dot(AB, AB);
		// Clamping T keeps the nearest point on the segment, so past an end the distance is to
		// that end. If A equals B the division is skipped and the distance is to that single
		// point.
		const double T = LengthSquared > 0.0 ? Saturate(Dot(AP, AB) / LengthSquared) : 0.0;
		return Length(FPoint{AP.X - AB.X * T, AP.Y - AB.Y * T});
	}

	double Triangle(const FPoint& P, const FPoint& A, const FPoint& B, const FPoint& C)
	{
		const double Distance = FMath::Min(SegmentDistance(P, A, B), FMath::Min(SegmentDistance(P, B, C), SegmentDistance(P, C, A)));
		const double E0 = Cross(B - A, P - A);
		const double E1 = Cross(C - B, P - B);
		const double E2 = Cross(A - C, P - C);
		// P is inside when it lies on the same side of all three edges. Accepting both signs lets
		// callers list the corners in either winding order.
		const bool bInside = (E0 >= 0.0 && E1 >= 0.0 && E2 >= 0.0) || (E0 <= 0.0 && E1 <= 0.0 && E2 <= 0.0);
		return bInside ? -Distance : Distance;
	}

	// Because Y grows downwards, angles run clockwise on screen and -90 degrees points straight
	// up.
	FPoint Polar(const FPoint& Centre, double Radius, double Degrees)
	{
		const double Radians = Degrees * Pi / 180.0;
		return {Centre.X + Radius * FMath::Cos(Radians), Centre.Y + Radius * FMath::Sin(Radians)};
	}

	// Coverage per cell, row-major with row 0 at the top.
	struct FCoverageMask
	{
		int32 Width = 0;
		int32 Height = 0;
		TArray<float> Cells;

		FCoverageMask(int32 InWidth, int32 InHeight)
			: Width(InWidth), Height(InHeight)
		{
			// Cells start at zero, so the first Union is a plain draw and whatever no shape
			// reaches stays transparent.
			Cells.SetNumZeroed(Width * Height);
		}

		// Coverage(P, Row, Column) for every cell, sampled at the cell's centre.
		template <typename FunctorType>
		void Union(FunctorType&& Coverage)
		{
			Apply(Coverage, false);
		}

		// Removes a shape from what is already in the mask; a Union made later can fill the hole
		// again.
		template <typename FunctorType>
		void Cut(FunctorType&& Coverage)
		{
			Apply(Coverage, true);
		}

	private:
		template <typename FunctorType>
		void Apply(FunctorType& Coverage, bool bCut)
		{
			for (int32 Row = 0; Row < Height; ++Row)
			{
				for (int32 Column = 0; Column < Width; ++Column)
				{
					const FPoint P{Column + 0.5, Row + 0.5};
					float& Cell = Cells[Row * Width + Column];
					const float Value = static_cast<float>(Coverage(P, Row, Column));
					// Union keeps the larger coverage instead of adding, so overlapping shapes do
					// not build up. A cut caps the cell at what the shape leaves free: a full cell
					// under a coverage of 0.25 drops to 0.75.
					Cell = bCut ? FMath::Min(Cell, 1.f - Value) : FMath::Max(Cell, Value);
				}
			}
		}
	};

	void GetIconSize(ETalmerTexture Texture, int32& OutWidth, int32& OutHeight)
	{
		switch (Texture)
		{
			case ETalmerTexture::Panel:
			case ETalmerTexture::PanelOutline:
				OutWidth = OutHeight = 32;
				return;
			case ETalmerTexture::Shadow:
			case ETalmerTexture::Glow:
			case ETalmerTexture::Spinner:
			case ETalmerTexture::Noise:
				OutWidth = OutHeight = 128;
				return;
			// The gradients vary along one axis only, so the other needs just a few pixels.
			case ETalmerTexture::GradientHorizontal:
				OutWidth = 256;
				OutHeight = 4;
				return;
			case ETalmerTexture::GradientVertical:
				OutWidth = 4;
				OutHeight = 256;
				return;
			case ETalmerTexture::Vignette:
			case ETalmerTexture::Backdrop:
				OutWidth = OutHeight = 256;
				return;
			case ETalmerTexture::KeyCap:
			case ETalmerTexture::KeyCapOutline:
				OutWidth = OutHeight = 24;
				return;
			case ETalmerTexture::Pill:
			case ETalmerTexture::PillOutline:
				OutWidth = 48;
				OutHeight = 24;
				return;
			case ETalmerTexture::MouseLeft:
			case ETalmerTexture::MouseRight:
			case ETalmerTexture::MouseMiddle:
			case ETalmerTexture::MouseMove:
				OutWidth = 96;
				OutHeight = 128;
				return;
			// The remaining icons share a 64 by 64 grid, which is why so many shapes below are
			// centred on (32, 32).
			default:
				OutWidth = OutHeight = 64;
				return;
		}
	}

	// Draws the body common to the four mouse icons on their 96 by 128 grid, then adds the mark
	// that tells the requested one apart.
	void DrawMouse(FCoverageMask& Mask, ETalmerTexture Texture)
	{
		const FPoint BodyCentre{48.0, 66.0};
		auto BodyFill = [&](const FPoint& P)
		{ return Fill(RoundedBox(P, BodyCentre, 34.0, 56.0, 32.0)); };
		Mask.Union([&](const FPoint& P, int32, int32)
				   { return Outline(RoundedBox(P, BodyCentre, 34.0, 56.0, 32.0), 2.5); });
		// The divider and the line under the buttons are multiplied by the body's coverage, so
		// they end at its edge instead of running across the whole grid.
		Mask.Union([&](const FPoint& P, int32, int32)
				   { return P.Y < 58.0 ? Saturate(0.5 - (FMath::Abs(P.X - 48.0) - 2.0)) * BodyFill(P) : 0.0; });
		Mask.Union([&](const FPoint& P, int32, int32)
				   { return Saturate(0.5 - (FMath::Abs(P.Y - 58.0) - 2.0)) * BodyFill(P); });

		switch (Texture)
		{
			case ETalmerTexture::MouseLeft:
			case ETalmerTexture::MouseRight:
			{
				const bool bLeft = Texture == ETalmerTexture::MouseLeft;
				Mask.Union(
					[&](const FPoint& P, int32, int32)
					{
						// The limits keep the fill one pixel clear of the lines: the divider
						// covers X 46 to 50 while the fills stop at 45 and start at 51, and the
						// line below starts at Y 56 while the fill ends at 55.
						const bool bOnButton = P.Y < 55.0 && (bLeft ? P.X < 45.0 : P.X > 51.0);
						return bOnButton ? Fill(RoundedBox(P, BodyCentre, 27.0, 49.0, 25.0)) : 0.0;
					});
				break;
			}
			case ETalmerTexture::MouseMiddle:
				// Clears a space around the wheel before drawing it, so the divider does not touch
				// it. In the reverse order the cut would erase the wheel.
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Fill(RoundedBox(P, {48.0, 36.0}, 12.0, 19.0, 11.0)); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {48.0, 36.0}, 6.0, 13.0, 6.0)); });
				break;
			case ETalmerTexture::MouseMove:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						// Four arrowheads around (48, 91) point up, down, left and right; the
						// maximum merges them as separate Union calls would.
						double Coverage = Fill(Triangle(P, {48.0, 70.0}, {39.0, 81.0}, {57.0, 81.0}));
						Coverage = FMath::Max(Coverage, Fill(Triangle(P, {48.0, 112.0}, {39.0, 101.0}, {57.0, 101.0})));
						Coverage = FMath::Max(Coverage, Fill(Triangle(P, {27.0, 91.0}, {38.0, 82.0}, {38.0, 100.0})));
						return FMath::Max(Coverage, Fill(Triangle(P, {69.0, 91.0}, {58.0, 82.0}, {58.0, 100.0})));
					});
				break;
			default:
				break;
		}
	}

	void DrawIcon(FCoverageMask& Mask, ETalmerTexture Texture)
	{
		switch (Texture)
		{
			case ETalmerTexture::Panel:
				// The edge runs through the centres of the outermost cells: at X 0.5 the distance
				// is 15.5 - 15.5 = 0, so these cells are half covered and the soft edge is not
				// clipped.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {16.0, 16.0}, 15.5, 15.5, 8.0)); });
				break;
			case ETalmerTexture::PanelOutline:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(RoundedBox(P, {16.0, 16.0}, 15.0, 15.0, 7.5), 0.625); });
				break;
			case ETalmerTexture::Shadow:
				// Solid inside the box, then fading over 28 pixels; at a distance of 14 the
				// coverage is 0.5. The box reaches 36 from the centre, and 36 + 28 = 64, so the
				// fade ends at the border of the texture.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return SmoothStep(1.0 - RoundedBox(P, {64.0, 64.0}, 36.0, 36.0, 16.0) / 28.0); });
				break;
			case ETalmerTexture::GradientHorizontal:
				// Coverage falls from left to right here, while the vertical gradient rises from
				// top to bottom.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return SmoothStep(1.0 - P.X / 256.0); });
				break;
			case ETalmerTexture::GradientVertical:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return SmoothStep(P.Y / 256.0); });
				break;
			case ETalmerTexture::Glow:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						// The clamp keeps the corners empty: beyond 64 pixels from the centre the
						// squared factor would start to grow again.
						const double T = FMath::Min(Length(P - FPoint{64.0, 64.0}) / 64.0, 1.0);
						return (1.0 - 0.3 * T) * (1.0 - T) * (1.0 - T);
					});
				break;
			case ETalmerTexture::Vignette:
				// With 1 as half the width, the fade starts about 0.495 from the centre and is
				// complete at about 1.414, the distance of the corners. The middle of each side is
				// therefore only partly covered.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return SmoothStep(1.0878594 * Length(P - FPoint{128.0, 128.0}) / 128.0 - 0.53846157); });
				break;
			case ETalmerTexture::Circle:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, {32.0, 32.0}, 30.0)); });
				break;
			case ETalmerTexture::Ring:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(Disc(P, {32.0, 32.0}, 27.0), 2.0); });
				break;
			case ETalmerTexture::KeyCap:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {12.0, 12.0}, 11.5, 11.5, 5.0)); });
				break;
			case ETalmerTexture::KeyCapOutline:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {12.0, 12.0}, 11.5, 11.5, 5.0)); });
				// The cut is centred 0.6 above the cap's centre, so the rim is 1.3 pixels thick at
				// the top and sides but 2.5 at the bottom.
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Fill(RoundedBox(P, {12.0, 11.4}, 10.2, 9.6, 4.0)); });
				break;
			case ETalmerTexture::Pill:
				// The radius equals the half height, which turns both ends into half circles.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {24.0, 12.0}, 23.5, 11.5, 11.5)); });
				break;
			case ETalmerTexture::PillOutline:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(RoundedBox(P, {24.0, 12.0}, 22.75, 10.75, 10.75), 0.75); });
				break;
			case ETalmerTexture::MouseLeft:
			case ETalmerTexture::MouseRight:
			case ETalmerTexture::MouseMiddle:
			case ETalmerTexture::MouseMove:
				DrawMouse(Mask, Texture);
				break;
			case ETalmerTexture::PadCross:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						const double Distance = FMath::Min(SegmentDistance(P, {19.0, 19.0}, {45.0, 45.0}), SegmentDistance(P, {45.0, 19.0}, {19.0, 45.0}));
						return Stroke(Distance, 3.25);
					});
				break;
			case ETalmerTexture::PadCircle:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(Disc(P, {32.0, 32.0}, 15.0), 3.0); });
				break;
			case ETalmerTexture::PadSquare:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(RoundedBox(P, {32.0, 32.0}, 14.0, 14.0, 2.0), 3.0); });
				break;
			case ETalmerTexture::PadTriangle:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(Triangle(P, {32.0, 15.0}, {15.0, 45.0}, {49.0, 45.0}), 3.0); });
				break;
			case ETalmerTexture::DPad:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						// Taking the smaller distance joins the two bars before they are outlined.
						// Outlining each bar by itself would draw lines through the middle of the
						// cross.
						const double Cross = FMath::Min(RoundedBox(P, {32.0, 32.0}, 10.0, 28.0, 4.0), RoundedBox(P, {32.0, 32.0}, 28.0, 10.0, 4.0));
						return Outline(Cross, 1.75);
					});
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {32.0, 15.0}, 7.0, 9.0, 2.0)); });
				break;
			case ETalmerTexture::Stick:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(Disc(P, {32.0, 32.0}, 27.0), 2.0); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Outline(Disc(P, {32.0, 32.0}, 14.0), 1.5); });
				break;
			case ETalmerTexture::Trigger:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						// The half width grows from 20 at Y 8 to 25 at Y 56, so the shape widens
						// downwards. As it changes by row, the distance is only approximate along
						// the slanted sides.
						const double HalfWidth = 20.0 + (P.Y - 8.0) * 5.0 / 48.0;
						return Fill(RoundedBox(P, {32.0, 33.0}, HalfWidth, 26.0, 12.0));
					});
				break;
			case ETalmerTexture::Chevron:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						const double Distance = FMath::Min(SegmentDistance(P, {25.0, 15.0}, {41.0, 32.0}), SegmentDistance(P, {41.0, 32.0}, {25.0, 49.0}));
						return Stroke(Distance, 3.0);
					});
				break;
			case ETalmerTexture::Spinner:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						const double Ring = Outline(Disc(P, {64.0, 64.0}, 54.0), 4.5);
						const double Angle = FMath::Atan2(P.Y - 64.0, P.X - 64.0);
						// The angle, as a share of a full turn, runs from -0.5 to 0.5. The ramp
						// stays 0 up to -0.35 and reaches 1 at 0.5, so the ring fades along its
						// length and breaks off at the left, where the angle wraps round.
						const double Ramp = Saturate(Angle / (2.0 * Pi) * 20.0 / 17.0 + 7.0 / 17.0);
						return Ring * Ramp * Ramp;
					});
				break;
			case ETalmerTexture::Noise:
				Mask.Union(
					[](const FPoint&, int32 Row, int32 Column)
					{
						// The value depends only on row and column, so redrawing gives the same
						// pattern. The arithmetic must stay unsigned, because the products are
						// meant to wrap and signed overflow is undefined.
						uint32 Hash = static_cast<uint32>(Row) * 104729u + static_cast<uint32>(Column) * 7919u;
						Hash ^= Hash >> 16;
						Hash *= 2146121005u;
						Hash ^= Hash >> 15;
						Hash *= 2221713035u;
						return static_cast<double>((Hash ^ (Hash >> 16)) & 0xFFu) / 255.0;
					});
				break;
			case ETalmerTexture::Backdrop:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						const double U = P.X / 256.0;
						// V is measured up from the bottom, which puts the bright spot in the
						// lower left corner. Coverage reaches 0 at 1.2 widths from there, so the
						// opposite corner, 1.414 away, is empty.
						const double V = (256.0 - P.Y) / 256.0;
						const double R = FMath::Min(FMath::Sqrt(U * U + V * V) / 1.2, 1.0);
						return (1.0 - R) * (1.0 - R) * (1.0 - R);
					});
				break;
			case ETalmerTexture::Lock:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {32.0, 42.0}, 18.0, 14.0, 4.0)); });
				// Only the part of the ring above Y 36 is drawn; the body starts at Y 28 and hides
				// the cut ends.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return P.Y < 36.0 ? Outline(Disc(P, {32.0, 27.0}, 11.0), 3.0) : 0.0; });
				break;
			case ETalmerTexture::Crown:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {11.0, 44.0}, {13.0, 17.0}, {27.0, 44.0})); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {21.0, 44.0}, {32.0, 12.0}, {43.0, 44.0})); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {37.0, 44.0}, {51.0, 17.0}, {53.0, 44.0})); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {32.0, 47.0}, 21.0, 5.0, 2.0)); });
				break;
			case ETalmerTexture::Check:
				Mask.Union(
					[](const FPoint& P, int32, int32)
					{
						const double Distance = FMath::Min(SegmentDistance(P, {15.0, 34.0}, {27.0, 46.0}), SegmentDistance(P, {27.0, 46.0}, {50.0, 19.0}));
						return Stroke(Distance, 3.5);
					});
				break;
			case ETalmerTexture::Star:
			{
				const FPoint Centre{32.0, 34.0};
				for (int32 Spike = 0; Spike < 5; ++Spike)
				{
					// The first spike has its tip straight up at radius 27 and its base points 36
					// degrees to either side at radius 11. With 72 degrees between spikes,
					// neighbours share a base point.
					const double Angle = Spike * 72.0;
					const FPoint A = Polar(Centre, 11.0, Angle - 126.0);
					const FPoint B = Polar(Centre, 27.0, Angle - 90.0);
					const FPoint C = Polar(Centre, 11.0, Angle - 54.0);
					Mask.Union([&](const FPoint& P, int32, int32)
							   { return Fill(Triangle(P, A, B, C)); });
				}
				// Fills the middle, which the five triangles leave open; a radius of 12 reaches
				// just past their base points at 11.
				Mask.Union([&](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, Centre, 12.0)); });
				break;
			}
			case ETalmerTexture::Shield:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {32.0, 24.0}, 20.0, 14.0, 4.0)); });
				// Starts at Y 34, above the box's lower edge at 38, so the overlap hides any soft
				// seam.
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {12.0, 34.0}, {52.0, 34.0}, {32.0, 58.0})); });
				break;
			case ETalmerTexture::Diamond:
				// The weighted sum of both axis distances makes a diamond whose edge lies 22
				// pixels from the centre sideways (20 / 0.909) and 27 up or down (20 / 0.741).
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(FMath::Abs(P.X - 32.0) * 0.90909094 + FMath::Abs(P.Y - 32.0) * 0.7407408 - 20.0); });
				break;
			case ETalmerTexture::Bolt:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {38.0, 6.0}, {16.0, 36.0}, {34.0, 36.0})); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {30.0, 28.0}, {48.0, 28.0}, {26.0, 58.0})); });
				break;
			case ETalmerTexture::Heart:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Triangle(P, {10.5, 28.0}, {53.5, 28.0}, {32.0, 54.0})); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, {22.0, 24.0}, 12.0)); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, {42.0, 24.0}, 12.0)); });
				break;
			case ETalmerTexture::Skull:
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, {32.0, 27.0}, 20.0)); });
				Mask.Union([](const FPoint& P, int32, int32)
						   { return Fill(RoundedBox(P, {32.0, 44.0}, 12.0, 9.0, 3.0)); });
				// Eyes, nose and teeth are cut after both solid parts are in place; a later Union
				// would fill them in.
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Fill(Disc(P, {24.0, 29.0}, 6.0)); });
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Fill(Disc(P, {40.0, 29.0}, 6.0)); });
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Fill(Triangle(P, {29.0, 42.0}, {32.0, 36.0}, {35.0, 42.0})); });
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Stroke(SegmentDistance(P, {28.0, 48.0}, {28.0, 54.0}), 1.2); });
				Mask.Cut([](const FPoint& P, int32, int32)
						 { return Stroke(SegmentDistance(P, {36.0, 48.0}, {36.0, 54.0}), 1.2); });
				break;
			case ETalmerTexture::Sun:
			{
				const FPoint Centre{32.0, 32.0};
				Mask.Union([&](const FPoint& P, int32, int32)
						   { return Fill(Disc(P, Centre, 13.0)); });
				for (int32 Ray = 0; Ray < 8; ++Ray)
				{
					// The rounded inner end of a ray reaches in to 19 - 2 = 17, leaving a gap of 4
					// pixels around the disc of radius 13.
					const FPoint Inner = Polar(Centre, 19.0, Ray * 45.0);
					const FPoint Outer = Polar(Centre, 28.0, Ray * 45.0);
					Mask.Union([&](const FPoint& P, int32, int32)
							   { return Stroke(SegmentDistance(P, Inner, Outer), 2.0); });
				}
				break;
			}
			default:
				break;
		}
	}
}

// Returns false and leaves the outputs untouched when the value lies past the last icon. Otherwise
// OutPixels is replaced with four bytes per pixel, row by row from the top.
bool TalmerUI::RasterizeIcon(ETalmerTexture Texture, int32& OutWidth, int32& OutHeight, TArray<uint8>& OutPixels)
{
	if (static_cast<uint8>(Texture) > LastTexture)
	{
		return false;
	}
	int32 Width = 0;
	int32 Height = 0;
	GetIconSize(Texture, Width, Height);
	FCoverageMask Mask(Width, Height);
	DrawIcon(Mask, Texture);

	OutPixels.SetNumUninitialized(Width * Height * 4);
	for (int32 Cell = 0; Cell < Width * Height; ++Cell)
	{
		const double Coverage = Saturate(Mask.Cells[Cell]);
		// With all three colour bytes equal, it makes no difference whether the target format puts
		// red or blue first.
		OutPixels[Cell * 4 + 0] = 255;
		OutPixels[Cell * 4 + 1] = 255;
		OutPixels[Cell * 4 + 2] = 255;
		// Adding 0.5 before flooring rounds to the nearest byte: a coverage of 0.5 gives 128, and
		// 1 gives 255.5, which still floors to 255.
		OutPixels[Cell * 4 + 3] = static_cast<uint8>(FMath::FloorToInt(Coverage * 255.0 + 0.5));
	}
	OutWidth = Width;
	OutHeight = Height;
	return true;
}
