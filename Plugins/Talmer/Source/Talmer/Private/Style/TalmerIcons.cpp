/*
 * Supplies the texture for an icon, preferring the style's own to a drawn one. GetTexture tries
 * the style's override, then the cache, and only then rasterizes and uploads a new texture. Drawn
 * textures live through the root set, since the cache refers to them weakly, and stay there until
 * ReleaseIconTextures lets them go.
 */
#include "Style/TalmerIcons.h"

#include "Engine/Texture2D.h"
#include "Math/UnrealMathUtility.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>

namespace
{
	constexpr uint8 LastTexture = static_cast<uint8>(ETalmerTexture::Sun);

	// Weak, so a texture the object system has already torn down is noticed rather than touched.
	TMap<ETalmerTexture, TWeakObjectPtr<UTexture2D>>& GetIconCache()
	{
		static TMap<ETalmerTexture, TWeakObjectPtr<UTexture2D>> Cache;
		return Cache;
	}

	UTexture2D* MakeTexture(int32 Width, int32 Height, const TArray<uint8>& Pixels)
	{
		UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8);
		if (!Texture || !Texture->GetPlatformData() || Texture->GetPlatformData()->Mips.Num() == 0)
		{
			return nullptr;
		}
		FByteBulkData& BulkData = Texture->GetPlatformData()->Mips[0].BulkData;
		void* Data = BulkData.Lock(LOCK_READ_WRITE);
		if (!Data)
		{
			return nullptr;
		}
		// Tested before the copy, which would otherwise run past the end of the locked memory.
		// This exit has to unlock as well.
		if (BulkData.GetBulkDataSize() < Pixels.Num())
		{
			BulkData.Unlock();
			return nullptr;
		}
		std::memcpy(Data, Pixels.GetData(), Pixels.Num());
		BulkData.Unlock();

		// The pixels are coverage, not colour: they are used as they are.
		Texture->SRGB = false;
		Texture->Filter = TF_Bilinear;
		Texture->LODGroup = TEXTUREGROUP_UI;
		Texture->UpdateResource();
		return Texture;
	}
}

// The margin is a fraction of the texture's size and has to take in the rounded corner: 0.3125 of
// the 32-pixel panel is 10 pixels, enough for its radius of 8.
float TalmerUI::GetBoxMargin(ETalmerTexture Texture)
{
	switch (Texture)
	{
		case ETalmerTexture::Panel:
		case ETalmerTexture::PanelOutline:
			return 0.3125f;
		case ETalmerTexture::Shadow:
			return 0.4375f;
		case ETalmerTexture::KeyCap:
		case ETalmerTexture::KeyCapOutline:
			return 7.f / 24.f;
		case ETalmerTexture::Pill:
		case ETalmerTexture::PillOutline:
			return 0.5f;
		default:
			return 0.f;
	}
}

UTexture2D* TalmerUI::GetTexture(ETalmerTexture Texture)
{
	if (static_cast<uint8>(Texture) > LastTexture)
	{
		return nullptr;
	}
	if (const UTalmerStyle* Style = GetStyle())
	{
		if (const TObjectPtr<UTexture2D>* Override = Style->Textures.Find(Texture))
		{
			// An entry with no texture set falls through to the drawn icon.
			if (UTexture2D* OverrideTexture = Override->Get())
			{
				return OverrideTexture;
			}
		}
	}

	TMap<ETalmerTexture, TWeakObjectPtr<UTexture2D>>& Cache = GetIconCache();
	if (const TWeakObjectPtr<UTexture2D>* Cached = Cache.Find(Texture))
	{
		if (UTexture2D* CachedTexture = Cached->Get())
		{
			return CachedTexture;
		}
		// Gone with an object system that was torn down under it: draw it again.
		Cache.Remove(Texture);
	}

	int32 Width = 0;
	int32 Height = 0;
	TArray<uint8> Pixels;
	if (!RasterizeIcon(Texture, Width, Height, Pixels) || Width < 1 || Height < 1 || Pixels.Num() != Width * Height * 4)
	{
		return nullptr;
	}
	UTexture2D* Made = MakeTexture(Width, Height, Pixels);
	if (!Made)
	{
		return nullptr;
	}
	// The cache does not keep the texture alive, so without this a garbage collection could
	// destroy it while it is in use.
	Made->AddToRoot();
	Cache.Add(Texture, Made);
	return Made;
}

void TalmerUI::ReleaseIconTextures()
{
	TMap<ETalmerTexture, TWeakObjectPtr<UTexture2D>>& Cache = GetIconCache();
	for (TPair<ETalmerTexture, TWeakObjectPtr<UTexture2D>>& Entry : Cache)
	{
		if (UTexture2D* Texture = Entry.Value.Get())
		{
			Texture->RemoveFromRoot();
		}
	}
	Cache.Empty();
}
