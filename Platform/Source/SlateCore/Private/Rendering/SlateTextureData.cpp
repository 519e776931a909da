#include "Textures/SlateTextureData.h"

#include "Math/UnrealMathUtility.h"
#include "PngCodec.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace
{
	FSlateTextureData::FResourceResolver& Resolver()
	{
		static FSlateTextureData::FResourceResolver Instance;
		return Instance;
	}

	// The linear copies are made on first use, and bands of one frame drawn on several threads may
	// all ask for the same texture's at once.
	std::mutex GLinearLock;

	uint16 ToFixed(float V)
	{
		return (uint16)FMath::Clamp((int32)(V * 65535.f + 0.5f), 0, 65535);
	}

	// Every 16-bit premultiplied linear channel, by alpha and encoded channel: a texture's linear
	// copy is made while every band of the frame that first draws it waits, and a look-up apiece
	// is what working each one out would give.
	const uint16* GetLinear16Table()
	{
		static const TArray<uint16> Table = []
		{
			TArray<uint16> Made;
			Made.SetNumUninitialized(256 * 256);
			for (int32 Alpha = 0; Alpha < 256; ++Alpha)
			{
				const float A = (float)Alpha / 255.f;
				for (int32 Channel = 0; Channel < 256; ++Channel)
				{
					Made[Alpha * 256 + Channel] = ToFixed(FLinearColor::GetSRGBChannel((uint8)Channel) * A);
				}
			}
			return Made;
		}();
		return Table.GetData();
	}
}

uint32 FSlateTextureData::MakeRevision()
{
	// From 1: the renderer's copy starts at 0, meaning none made yet.
	static std::atomic<uint32> Next{1};
	const uint32 Revision = Next.fetch_add(1, std::memory_order_relaxed);
	return Revision != 0 ? Revision : Next.fetch_add(1, std::memory_order_relaxed);
}

FSlateTextureData::FSlateTextureData(int32 InWidth, int32 InHeight, TArray<FColor> InPixels)
{
	if (InWidth > 0 && InHeight > 0 && (int64)InWidth * InHeight == (int64)InPixels.Num())
	{
		Width = InWidth;
		Height = InHeight;
		Pixels = std::move(InPixels);
	}
}

TSharedPtr<FSlateTextureData> FSlateTextureData::FromPng(const uint8* Data, int64 Size)
{
	TArray<uint8> Raw;
	int32 W = 0;
	int32 H = 0;
	if (!FPngCodec::Decode(Data, Size, ERGBFormat::BGRA, Raw, W, H))
	{
		return nullptr;
	}
	TArray<FColor> Colors;
	Colors.SetNumUninitialized(W * H);
	std::memcpy(Colors.GetData(), Raw.GetData(), (size_t)Raw.Num());
	return MakeShared<FSlateTextureData>(W, H, std::move(Colors));
}

const float* FSlateTextureData::GetLinearPremultiplied() const
{
	std::lock_guard<std::mutex> Lock(GLinearLock);
	if (!IsValid())
	{
		return nullptr;
	}
	if (LinearRevision != Revision)
	{
		LinearPremultiplied.SetNumUninitialized(Width * Height * 4);
		float* Out = LinearPremultiplied.GetData();
		for (const FColor& C : Pixels)
		{
			const float A = (float)C.A / 255.f;
			*Out++ = FLinearColor::GetSRGBChannel(C.R) * A;
			*Out++ = FLinearColor::GetSRGBChannel(C.G) * A;
			*Out++ = FLinearColor::GetSRGBChannel(C.B) * A;
			*Out++ = A;
		}
		LinearRevision = Revision;
	}
	return LinearPremultiplied.GetData();
}

const uint16* FSlateTextureData::GetLinearPremultiplied16() const
{
	// Made already (the pixels change only between frames): no lock for the bands to queue on.
	if (IsValid() && std::atomic_ref<uint32>(Linear16Revision).load(std::memory_order_acquire) == Revision)
	{
		return LinearPremultiplied16.GetData();
	}
	std::lock_guard<std::mutex> Lock(GLinearLock);
	if (!IsValid())
	{
		return nullptr;
	}
	if (Linear16Revision != Revision)
	{
		LinearPremultiplied16.SetNumUninitialized(Width * Height * 4);
		uint16* Out = LinearPremultiplied16.GetData();
		const uint16* Table = GetLinear16Table();
		for (const FColor& C : Pixels)
		{
			const uint16* ByAlpha = Table + C.A * 256;
			*Out++ = ByAlpha[C.B];
			*Out++ = ByAlpha[C.G];
			*Out++ = ByAlpha[C.R];
			*Out++ = (uint16)(C.A * 257);
		}
		std::atomic_ref<uint32>(Linear16Revision).store(Revision, std::memory_order_release);
	}
	return LinearPremultiplied16.GetData();
}

void FSlateTextureData::SetResourceResolver(FResourceResolver InResolver)
{
	Resolver() = InResolver;
}

const FSlateTextureData* FSlateTextureData::ResolveResource(const UObject* ResourceObject)
{
	return (ResourceObject && Resolver()) ? Resolver()(ResourceObject) : nullptr;
}
