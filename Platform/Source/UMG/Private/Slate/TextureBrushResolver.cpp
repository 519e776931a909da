/*
 * Turns the pixels of a UTexture2D into Slate texture data and caches the result by object
 * address. EnsureRegistered hands Resolve to FSlateTextureData; for a texture, Resolve takes the
 * cache's mutex, returns the stored data if texture and revision still match, and otherwise
 * converts again through MakeTextureData. The raw pointer it returns is owned by the cache entry,
 * which replaces its data when the revision changes.
 */
#include "Slate/TextureBrushResolver.h"

#include "Containers/Map.h"
#include "Engine/Texture2D.h"
#include "Templates/Casts.h"
#include "Textures/SlateTextureData.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>
#include <mutex>

namespace
{
	struct FCachedTexture
	{
		TWeakObjectPtr<const UTexture2D> Texture;
		uint32 Revision = 0;
		TSharedPtr<FSlateTextureData> Data;
	};

	struct FTextureCache
	{
		// The loading screen paints from the movie player's thread while the game thread may draw too.
		std::mutex Mutex;
		TMap<const UObject*, FCachedTexture> Entries;
	};

	FTextureCache& GetCache()
	{
		static FTextureCache Cache;
		return Cache;
	}

	// Null for an empty texture or a pixel format the renderer cannot sample.
	TSharedPtr<FSlateTextureData> MakeTextureData(const FTexture2DResourceData& Resource)
	{
		// Widened before multiplying: 40000 x 60000 is 2.4 billion, more than an int32 holds.
		const int64 Count = (int64)Resource.SizeX * Resource.SizeY;
		if (Resource.SizeX <= 0 || Resource.SizeY <= 0 || Resource.Pixels.Num() != Count * 4)
		{
			return nullptr;
		}
		TArray<FColor> Colors;
		Colors.SetNumUninitialized((int32)Count);
		const uint8* Source = Resource.Pixels.GetData();
		if (Resource.PixelFormat == PF_B8G8R8A8)
		{
			for (int64 Index = 0; Index < Count; ++Index, Source += 4)
			{
				// FColor takes red first while these bytes hold blue first: 10, 20, 30, 255 become
				// red 30, green 20, blue 10, alpha 255.
				Colors[(int32)Index] = FColor(Source[2], Source[1], Source[0], Source[3]);
			}
		}
		else if (Resource.PixelFormat == PF_R8G8B8A8)
		{
			for (int64 Index = 0; Index < Count; ++Index, Source += 4)
			{
				Colors[(int32)Index] = FColor(Source[0], Source[1], Source[2], Source[3]);
			}
		}
		else
		{
			return nullptr;
		}
		TSharedPtr<FSlateTextureData> Data = MakeShared<FSlateTextureData>(Resource.SizeX, Resource.SizeY, MoveTemp(Colors));
		return Data->IsValid() ? Data : nullptr;
	}

	const FSlateTextureData* Resolve(const UObject* Object)
	{
		const UTexture2D* Texture = Cast<const UTexture2D>(Object);
		if (!Texture)
		{
			return nullptr;
		}
		const FTexture2DResourceData& Resource = Texture->GetResourceData();
		FTextureCache& Cache = GetCache();
		std::lock_guard<std::mutex> Lock(Cache.Mutex);
		FCachedTexture* Entry = Cache.Entries.Find(Object);
		// A freed texture's address may come back as another texture: the weak pointer tells.
		if (Entry && Entry->Texture.Get() == Texture && Entry->Revision == Resource.Revision)
		{
			// This may be null: a texture that could not be converted is remembered as such and
			// not tried again until its revision changes.
			return Entry->Data.Get();
		}
		if (!Entry)
		{
			// Forget textures that are gone before remembering a new one.
			TArray<const UObject*> Dead;
			for (const TPair<const UObject*, FCachedTexture>& Pair : Cache.Entries)
			{
				if (!Pair.Value.Texture.IsValid())
				{
					Dead.Add(Pair.Key);
				}
			}
			// Removal waits until the loop above has ended, since removing keys during it would
			// change the map being iterated.
			for (const UObject* Key : Dead)
			{
				Cache.Entries.Remove(Key);
			}
			Entry = &Cache.Entries.Add(Object, FCachedTexture());
		}
		Entry->Texture = Texture;
		Entry->Revision = Resource.Revision;
		Entry->Data = MakeTextureData(Resource);
		return Entry->Data.Get();
	}
} // namespace

void TextureBrushResolver::EnsureRegistered()
{
	static bool bRegistered = false;
	if (!bRegistered)
	{
		bRegistered = true;
		FSlateTextureData::SetResourceResolver(&Resolve);
	}
}
