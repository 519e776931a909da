#include "Fonts/FontCache.h"

#include "Fonts/FontRegistry.h"
#include "Logging/LogMacros.h"
#include "Math/UnrealMathUtility.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

DEFINE_LOG_CATEGORY_STATIC(LogSlateFont, Log, All);

namespace
{
	// Enough lines for every label of several screens; a miss past this evicts the oldest.
	constexpr int32 MaxShapedLines = 2048;

	struct FFace
	{
		std::string Path;
		FT_Face Face = nullptr;
		hb_font_t* HbFont = nullptr;
		float UnitsPerEm = 2048.f;
		float Ascender = 0.f;
		float Descender = 0.f;
		FT_F26Dot6 CurrentCharSize = 0;
	};

	struct FChain
	{
		// Keeps the family alive so its address (the lookup key) is never reused while cached.
		TSharedPtr<const FCompositeFont> Family;
		TArray<int32> Faces;
	};

	struct FShapeEntry
	{
		uint64 Hash = 0;
		std::u16string Text;
		int32 Chain = INDEX_NONE;
		FT_F26Dot6 Size = 0;
		int32 LetterSpacing = 0;
		uint64 LastUse = 0;
		TSharedPtr<const FShapedGlyphSequence> Result;
	};

	FT_F26Dot6 ToCharSize(float PixelSize)
	{
		return (FT_F26Dot6)FMath::Clamp(FMath::RoundToInt(PixelSize * 64.f), 1, 16384 * 64);
	}

	// A thread's latest look-ups of glyphs made already: the bands of a frame drawn on several
	// threads ask for the same glyphs over and over, and find most of them here without queueing on
	// the cache's lock. An entry stands for the cache it came from until that cache lets its glyphs
	// go (a new era), and never for another cache made later at the same address.
	struct FGlyphLookup
	{
		const void* Cache = nullptr;
		uint64 Era = 0;
		uint64 Key = 0;
		const FGlyphBitmap* Bitmap = nullptr;
	};
	// The chain a thread found last: a screen's texts mostly come in one font after another, and each
	// asks for its chain. A chain once found stays as it is and holds its family, whose address no
	// other family takes while the cache that found it lives (its era tells that cache apart).
	struct FChainLookup
	{
		const void* Cache = nullptr;
		uint64 Era = 0;
		const void* Family = nullptr;
		uint64 Name = 0;
		int32 Chain = INDEX_NONE;
	};
	thread_local FChainLookup GChainLookup;

	constexpr int32 GlyphLookupBits = 9;
	thread_local FGlyphLookup GGlyphLookups[1 << GlyphLookupBits];
	std::atomic<uint64> GNextGlyphEra{1};

	FGlyphLookup& GlyphLookupFor(uint64 Key)
	{
		return GGlyphLookups[(Key * 0x9E3779B97F4A7C15ull) >> (64 - GlyphLookupBits)];
	}

	uint64 GlyphKey(int32 FaceIndex, uint32 GlyphIndex, float PixelSize, int32 OutlinePixels)
	{
		return ((uint64)FaceIndex << 48) | ((uint64)GlyphIndex << 32) | ((uint64)ToCharSize(PixelSize) << 8) | (uint64)FMath::Clamp(OutlinePixels, 0, 255);
	}

	uint64 HashShape(const TCHAR* Text, int32 Len, int32 Chain, FT_F26Dot6 Size, int32 LetterSpacing)
	{
		uint64 Hash = 1469598103934665603ull;
		auto Mix = [&Hash](uint64 Value)
		{
			Hash ^= Value;
			Hash *= 1099511628211ull;
		};
		for (int32 I = 0; I < Len; ++I)
		{
			Mix((uint64)Text[I]);
		}
		Mix(((uint64)(uint32)Chain << 32) ^ (uint64)Size);
		Mix((uint64)(uint32)LetterSpacing);
		return Hash;
	}

	// The code point at Index and how many units it takes; a lone surrogate stands for itself.
	uint32 DecodeAt(const TCHAR* Text, int32 Len, int32 Index, int32& OutUnits)
	{
		const uint32 Unit = Text[Index];
		if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Len)
		{
			const uint32 Low = Text[Index + 1];
			if (Low >= 0xDC00 && Low <= 0xDFFF)
			{
				OutUnits = 2;
				return 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00);
			}
		}
		OutUnits = 1;
		return Unit;
	}

	// Characters that draw nothing on purpose and so are never "missing".
	bool IsInvisibleControl(uint32 CodePoint)
	{
		return CodePoint < 0x20 || CodePoint == 0x7F || (CodePoint >= 0x200B && CodePoint <= 0x200F) || CodePoint == 0xFEFF ||
			   (CodePoint >= 0x2060 && CodePoint <= 0x2064);
	}

	bool IsCombiningMark(uint32 CodePoint)
	{
		return (CodePoint >= 0x0300 && CodePoint <= 0x036F) || (CodePoint >= 0x1AB0 && CodePoint <= 0x1AFF) || (CodePoint >= 0x20D0 && CodePoint <= 0x20FF) ||
			   (CodePoint >= 0xFE20 && CodePoint <= 0xFE2F) || CodePoint == 0xFE0F || CodePoint == 0xFE0E;
	}
}

struct FSlateFontCache::FImpl
{
	mutable std::mutex Mutex;
	FT_Library Library = nullptr;
	FT_Stroker Stroker = nullptr;
	hb_buffer_t* Buffer = nullptr;

	TArray<FFace> Faces;
	std::unordered_map<std::string, int32> FaceByPath;
	TArray<FChain> Chains;
	std::map<std::pair<const void*, uint64>, int32> ChainByKey;

	TArray<FShapeEntry> ShapeEntries;
	std::unordered_map<uint64, int32> ShapeByHash;
	uint64 UseCounter = 0;

	std::unordered_map<uint64, FGlyphBitmap> Glyphs;
	// Changes whenever the glyphs are let go of, which makes every thread's look-ups of them stale.
	std::atomic<uint64> GlyphEra{GNextGlyphEra.fetch_add(1)};
	FFontCacheStats Stats;

	FImpl()
	{
		if (FT_Init_FreeType(&Library) != 0)
		{
			Library = nullptr;
			UE_LOG(LogSlateFont, Error, TEXT("FreeType failed to start; text will not be measured or drawn"));
			return;
		}
		FT_Stroker_New(Library, &Stroker);
		Buffer = hb_buffer_create();
	}

	~FImpl()
	{
		for (FFace& Face : Faces)
		{
			if (Face.HbFont)
			{
				hb_font_destroy(Face.HbFont);
			}
			if (Face.Face)
			{
				FT_Done_Face(Face.Face);
			}
		}
		if (Buffer)
		{
			hb_buffer_destroy(Buffer);
		}
		if (Stroker)
		{
			FT_Stroker_Done(Stroker);
		}
		if (Library)
		{
			FT_Done_FreeType(Library);
		}
	}

	// The face index for a file, loading it on first use; INDEX_NONE (remembered) when it does not load.
	int32 FindOrLoadFace(const FString& Filename)
	{
		const std::string Path = Filename.ToUtf8();
		const auto Found = FaceByPath.find(Path);
		if (Found != FaceByPath.end())
		{
			return Found->second;
		}
		int32 Result = INDEX_NONE;
		FT_Face Face = nullptr;
		if (Library && !Path.empty() && FT_New_Face(Library, Path.c_str(), 0, &Face) == 0)
		{
			FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
			FFace& Entry = Faces.AddDefaulted_GetRef();
			Entry.Path = Path;
			Entry.Face = Face;
			Entry.UnitsPerEm = Face->units_per_EM > 0 ? (float)Face->units_per_EM : 2048.f;
			Entry.Ascender = (float)Face->ascender;
			Entry.Descender = (float)Face->descender;
			// HarfBuzz reads the font's own tables; its scale in font units keeps shaping independent of
			// the size FreeType is currently set to.
			hb_blob_t* Blob = hb_blob_create_from_file(Path.c_str());
			hb_face_t* HbFace = hb_face_create(Blob, 0);
			Entry.HbFont = hb_font_create(HbFace);
			hb_font_set_scale(Entry.HbFont, (int)Entry.UnitsPerEm, (int)Entry.UnitsPerEm);
			hb_face_destroy(HbFace);
			hb_blob_destroy(Blob);
			Result = Faces.Num() - 1;
		}
		else
		{
			UE_LOG(LogSlateFont, Warning, TEXT("Font file %s could not be loaded"), *Filename);
		}
		FaceByPath.emplace(Path, Result);
		return Result;
	}

	void AddTypefaceFaces(const FTypeface& Typeface, FName Name, TArray<int32>& Out)
	{
		if (const FTypefaceEntry* Entry = Typeface.FindOrDefault(Name))
		{
			const int32 Face = FindOrLoadFace(Entry->Font.FontFilename);
			if (Face != INDEX_NONE)
			{
				Out.AddUnique(Face);
			}
		}
	}

	static uint64 TypefaceKey(const FSlateFontInfo& Font)
	{
		return ((uint64)(uint32)Font.TypefaceFontName.GetNumber() << 32) | Font.TypefaceFontName.GetComparisonIndex();
	}

	int32 ResolveChain(const FSlateFontInfo& Font, const TSharedPtr<const FCompositeFont>& Family)
	{
		if (!Family)
		{
			return INDEX_NONE;
		}
		const std::pair<const void*, uint64> Key(Family.Get(), TypefaceKey(Font));
		const auto Found = ChainByKey.find(Key);
		if (Found != ChainByKey.end())
		{
			return Found->second;
		}
		FChain Chain;
		Chain.Family = Family;
		AddTypefaceFaces(Family->DefaultTypeface, Font.TypefaceFontName, Chain.Faces);
		AddTypefaceFaces(Family->FallbackTypeface.Typeface, Font.TypefaceFontName, Chain.Faces);
		// Any family falls back to the engine font's faces last, so asset fonts still draw symbols.
		TSharedPtr<const FCompositeFont> Default = FSlateFontRegistry::Get().GetDefaultFont();
		if (Default && Default.Get() != Family.Get())
		{
			AddTypefaceFaces(Default->DefaultTypeface, Font.TypefaceFontName, Chain.Faces);
			AddTypefaceFaces(Default->FallbackTypeface.Typeface, Font.TypefaceFontName, Chain.Faces);
		}
		int32 Result = INDEX_NONE;
		if (Chain.Faces.Num() > 0)
		{
			Result = Chains.Add(Chain);
		}
		ChainByKey.emplace(Key, Result);
		return Result;
	}

	bool IsValidChain(int32 Chain) const { return Chains.IsValidIndex(Chain); }

	FFontLineMetrics LineMetrics(int32 Chain, float PixelSize) const
	{
		FFontLineMetrics Metrics;
		if (!IsValidChain(Chain))
		{
			return Metrics;
		}
		const FFace& Face = Faces[Chains[Chain].Faces[0]];
		const float Scale = PixelSize / Face.UnitsPerEm;
		Metrics.Ascent = Face.Ascender * Scale;
		Metrics.Descent = -Face.Descender * Scale;
		Metrics.LineHeight = Metrics.Ascent + Metrics.Descent;
		return Metrics;
	}

	// The first face of the chain that has the character; INDEX_NONE when none has.
	int32 PickFace(const FChain& Chain, uint32 CodePoint) const
	{
		for (int32 Face : Chain.Faces)
		{
			if (FT_Get_Char_Index(Faces[Face].Face, CodePoint) != 0)
			{
				return Face;
			}
		}
		return INDEX_NONE;
	}

	void ShapeRun(FShapedGlyphSequence& Out, int32 FaceIndex, float PixelSize, const TCHAR* Text, int32 Len, int32 RunStart, int32 RunLen)
	{
		const FFace& Face = Faces[FaceIndex];
		hb_buffer_clear_contents(Buffer);
		hb_buffer_add_utf16(Buffer, reinterpret_cast<const uint16_t*>(Text), Len, (unsigned)RunStart, RunLen);
		hb_buffer_set_direction(Buffer, HB_DIRECTION_LTR);
		hb_buffer_guess_segment_properties(Buffer);
		hb_shape(Face.HbFont, Buffer, nullptr, 0);
		unsigned Count = 0;
		const hb_glyph_info_t* Infos = hb_buffer_get_glyph_infos(Buffer, &Count);
		const hb_glyph_position_t* Positions = hb_buffer_get_glyph_positions(Buffer, &Count);
		const float Scale = PixelSize / Face.UnitsPerEm;
		for (unsigned I = 0; I < Count; ++I)
		{
			int32 Units = 1;
			const uint32 Source = (int32)Infos[I].cluster < Len ? DecodeAt(Text, Len, (int32)Infos[I].cluster, Units) : 0;
			if (IsInvisibleControl(Source))
			{
				// Tabs, breaks and format controls take no room and draw nothing (not a missing-glyph box).
				FShapedGlyphEntry& Control = Out.Glyphs.AddDefaulted_GetRef();
				Control.SourceIndex = (int32)Infos[I].cluster;
				continue;
			}
			FShapedGlyphEntry& Glyph = Out.Glyphs.AddDefaulted_GetRef();
			Glyph.GlyphIndex = Infos[I].codepoint;
			Glyph.FaceIndex = FaceIndex;
			Glyph.SourceIndex = (int32)Infos[I].cluster;
			Glyph.XAdvance = (float)Positions[I].x_advance * Scale;
			Glyph.XOffset = (float)Positions[I].x_offset * Scale;
			// HarfBuzz offsets point up; screen rows go down.
			Glyph.YOffset = -(float)Positions[I].y_offset * Scale;
		}
	}

	TSharedPtr<const FShapedGlyphSequence> Shape(int32 ChainIndex, float PixelSize, int32 LetterSpacing, const TCHAR* Text, int32 Len)
	{
		TSharedPtr<FShapedGlyphSequence> Result = MakeShared<FShapedGlyphSequence>();
		const FChain& Chain = Chains[ChainIndex];
		Result->PixelSize = PixelSize;
		Result->Metrics = LineMetrics(ChainIndex, PixelSize);

		// Split into runs of one face each: per character the first face that has it, marks staying
		// with the face of their base so they can combine.
		int32 RunStart = 0;
		int32 RunFace = INDEX_NONE;
		for (int32 I = 0; I < Len;)
		{
			int32 Units = 1;
			const uint32 CodePoint = DecodeAt(Text, Len, I, Units);
			int32 Face = INDEX_NONE;
			if (IsCombiningMark(CodePoint) && RunFace != INDEX_NONE && FT_Get_Char_Index(Faces[RunFace].Face, CodePoint) != 0)
			{
				Face = RunFace;
			}
			else
			{
				Face = PickFace(Chain, CodePoint);
			}
			if (Face == INDEX_NONE)
			{
				if (!IsInvisibleControl(CodePoint))
				{
					++Result->NumMissingCharacters;
				}
				// Drawn as the primary face's missing-glyph box, or (a control) as nothing.
				Face = RunFace != INDEX_NONE ? RunFace : Chain.Faces[0];
			}
			if (Face != RunFace)
			{
				if (RunFace != INDEX_NONE && I > RunStart)
				{
					ShapeRun(*Result, RunFace, PixelSize, Text, Len, RunStart, I - RunStart);
				}
				RunFace = Face;
				RunStart = I;
			}
			I += Units;
		}
		if (RunFace != INDEX_NONE && Len > RunStart)
		{
			ShapeRun(*Result, RunFace, PixelSize, Text, Len, RunStart, Len - RunStart);
		}

		const float Spacing = (float)LetterSpacing / 1000.f * PixelSize;
		TArray<FShapedGlyphEntry>& Glyphs = Result->Glyphs;
		Result->CaretPositions.Init(-1.f, Len + 1);
		float PenX = 0.f;
		for (int32 G = 0; G < Glyphs.Num(); ++G)
		{
			FShapedGlyphEntry& Glyph = Glyphs[G];
			const bool bClusterStart = G == 0 || Glyphs[G - 1].SourceIndex != Glyph.SourceIndex;
			if (bClusterStart && Glyph.SourceIndex >= 0 && Glyph.SourceIndex <= Len)
			{
				Result->CaretPositions[Glyph.SourceIndex] = PenX;
			}
			const bool bClusterEnd = G + 1 == Glyphs.Num() || Glyphs[G + 1].SourceIndex != Glyph.SourceIndex;
			if (bClusterEnd && G + 1 < Glyphs.Num() && Spacing != 0.f)
			{
				Glyph.XAdvance += Spacing;
			}
			PenX += Glyph.XAdvance;
		}
		Result->Width = PenX;
		Result->CaretPositions[Len] = PenX;
		Result->CaretPositions[0] = 0.f;
		// Units inside a cluster (a ligature, a surrogate pair) share its width evenly.
		for (int32 I = 1; I < Len;)
		{
			if (Result->CaretPositions[I] >= 0.f)
			{
				++I;
				continue;
			}
			int32 Next = I;
			while (Next < Len && Result->CaretPositions[Next] < 0.f)
			{
				++Next;
			}
			const float From = Result->CaretPositions[I - 1];
			const float To = FMath::Max(From, Result->CaretPositions[Next]);
			for (int32 J = I; J < Next; ++J)
			{
				Result->CaretPositions[J] = From + (To - From) * (float)(J - I + 1) / (float)(Next - I + 1);
			}
			I = Next;
		}
		return Result;
	}

	TSharedPtr<const FShapedGlyphSequence> ShapeCached(int32 Chain, float PixelSize, int32 LetterSpacing, const TCHAR* Text, int32 Len)
	{
		const FT_F26Dot6 Size = ToCharSize(PixelSize);
		const uint64 Hash = HashShape(Text, Len, Chain, Size, LetterSpacing);
		const auto Found = ShapeByHash.find(Hash);
		if (Found != ShapeByHash.end())
		{
			FShapeEntry& Entry = ShapeEntries[Found->second];
			if (Entry.Chain == Chain && Entry.Size == Size && Entry.LetterSpacing == LetterSpacing && Entry.Text.size() == (size_t)Len &&
				std::memcmp(Entry.Text.data(), Text, sizeof(TCHAR) * (size_t)Len) == 0)
			{
				Entry.LastUse = ++UseCounter;
				++Stats.ShapeHits;
				return Entry.Result;
			}
		}
		++Stats.ShapeMisses;
		TSharedPtr<const FShapedGlyphSequence> Result = Shape(Chain, (float)Size / 64.f, LetterSpacing, Text, Len);

		int32 Slot = INDEX_NONE;
		if (Found != ShapeByHash.end())
		{
			Slot = Found->second;
		}
		else if (ShapeEntries.Num() < MaxShapedLines)
		{
			Slot = ShapeEntries.AddDefaulted();
		}
		else
		{
			Slot = 0;
			for (int32 I = 1; I < ShapeEntries.Num(); ++I)
			{
				if (ShapeEntries[I].LastUse < ShapeEntries[Slot].LastUse)
				{
					Slot = I;
				}
			}
			ShapeByHash.erase(ShapeEntries[Slot].Hash);
		}
		FShapeEntry& Entry = ShapeEntries[Slot];
		Entry.Hash = Hash;
		Entry.Text.assign(Text, (size_t)Len);
		Entry.Chain = Chain;
		Entry.Size = Size;
		Entry.LetterSpacing = LetterSpacing;
		Entry.LastUse = ++UseCounter;
		Entry.Result = Result;
		ShapeByHash[Hash] = Slot;
		return Result;
	}

	void SetSize(FFace& Face, FT_F26Dot6 Size)
	{
		if (Face.CurrentCharSize != Size)
		{
			FT_Set_Char_Size(Face.Face, 0, Size, 72, 72);
			Face.CurrentCharSize = Size;
		}
	}

	static void CopyBitmap(const FT_Bitmap& Bitmap, int32 Left, int32 Top, FGlyphBitmap& Out)
	{
		Out.Width = (int32)Bitmap.width;
		Out.Height = (int32)Bitmap.rows;
		Out.Left = Left;
		Out.Top = Top;
		Out.Coverage.SetNumUninitialized(Out.Width * Out.Height);
		for (int32 Y = 0; Y < Out.Height; ++Y)
		{
			const uint8* Row = Bitmap.buffer + (Bitmap.pitch >= 0 ? (int64)Y * Bitmap.pitch : (int64)(Out.Height - 1 - Y) * -Bitmap.pitch);
			std::memcpy(Out.Coverage.GetData() + (int64)Y * Out.Width, Row, (size_t)Out.Width);
		}
	}

	const FGlyphBitmap* GlyphBitmap(int32 FaceIndex, uint32 GlyphIndex, float PixelSize, int32 OutlinePixels)
	{
		if (!Faces.IsValidIndex(FaceIndex) || GlyphIndex > 0xFFFF)
		{
			return nullptr;
		}
		const FT_F26Dot6 Size = ToCharSize(PixelSize);
		OutlinePixels = FMath::Clamp(OutlinePixels, 0, 255);
		const uint64 Key = GlyphKey(FaceIndex, GlyphIndex, PixelSize, OutlinePixels);
		const auto Found = Glyphs.find(Key);
		if (Found != Glyphs.end())
		{
			return Found->second.Width > 0 ? &Found->second : nullptr;
		}
		FGlyphBitmap& Out = Glyphs[Key];
		++Stats.GlyphsRasterized;
		FFace& Face = Faces[FaceIndex];
		SetSize(Face, Size);
		if (FT_Load_Glyph(Face.Face, GlyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
		{
			return nullptr;
		}
		if (OutlinePixels > 0 && Face.Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && Stroker)
		{
			FT_Glyph Glyph = nullptr;
			if (FT_Get_Glyph(Face.Face->glyph, &Glyph) == 0)
			{
				FT_Stroker_Set(Stroker, (FT_Fixed)OutlinePixels * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
				// The outer border, filled: the glyph grown by the outline size, drawn beneath the glyph.
				if (FT_Glyph_StrokeBorder(&Glyph, Stroker, 0, 1) == 0 && FT_Glyph_To_Bitmap(&Glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
				{
					const FT_BitmapGlyph BitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(Glyph);
					CopyBitmap(BitmapGlyph->bitmap, BitmapGlyph->left, BitmapGlyph->top, Out);
				}
				FT_Done_Glyph(Glyph);
			}
		}
		else if (FT_Render_Glyph(Face.Face->glyph, FT_RENDER_MODE_NORMAL) == 0)
		{
			const FT_GlyphSlot Slot = Face.Face->glyph;
			CopyBitmap(Slot->bitmap, Slot->bitmap_left, Slot->bitmap_top, Out);
		}
		return Out.Width > 0 && Out.Height > 0 ? &Out : nullptr;
	}
};

FSlateFontCache& FSlateFontCache::Get()
{
	static FSlateFontCache Cache;
	return Cache;
}

FSlateFontCache::FSlateFontCache()
	: Impl(new FImpl())
{
}

FSlateFontCache::~FSlateFontCache()
{
	delete Impl;
}

int32 FSlateFontCache::ResolveFontChain(const FSlateFontInfo& Font)
{
	const TSharedPtr<const FCompositeFont> Family = Font.GetCompositeFont();
	const uint64 Name = FImpl::TypefaceKey(Font);
	FChainLookup& Lookup = GChainLookup;
	const uint64 Era = Impl->GlyphEra.load(std::memory_order_relaxed);
	if (Family && Lookup.Cache == Impl && Lookup.Era == Era && Lookup.Family == Family.Get() && Lookup.Name == Name)
	{
		return Lookup.Chain;
	}
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	const int32 Chain = Impl->ResolveChain(Font, Family);
	// A family without faces holds no chain, so its address may come back as another family's.
	if (Chain != INDEX_NONE)
	{
		Lookup.Cache = Impl;
		Lookup.Era = Era;
		Lookup.Family = Family.Get();
		Lookup.Name = Name;
		Lookup.Chain = Chain;
	}
	return Chain;
}

FFontLineMetrics FSlateFontCache::GetLineMetrics(int32 Chain, float PixelSize)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	return Impl->LineMetrics(Chain, PixelSize);
}

TSharedPtr<const FShapedGlyphSequence> FSlateFontCache::ShapeText(int32 Chain, float PixelSize, int32 LetterSpacing, const TCHAR* Text, int32 Len)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	if (!Impl->IsValidChain(Chain) || !Text || Len < 0 || !Impl->Buffer)
	{
		return nullptr;
	}
	return Impl->ShapeCached(Chain, PixelSize, LetterSpacing, Text, Len);
}

int32 FSlateFontCache::FindMissingCharacters(int32 Chain, const TCHAR* Text, int32 Len, TArray<uint32>* OutMissing)
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	int32 Missing = 0;
	for (int32 I = 0; Text && I < Len;)
	{
		int32 Units = 1;
		const uint32 CodePoint = DecodeAt(Text, Len, I, Units);
		if (!IsInvisibleControl(CodePoint) && (!Impl->IsValidChain(Chain) || Impl->PickFace(Impl->Chains[Chain], CodePoint) == INDEX_NONE))
		{
			++Missing;
			if (OutMissing)
			{
				OutMissing->AddUnique(CodePoint);
			}
		}
		I += Units;
	}
	return Missing;
}

const FGlyphBitmap* FSlateFontCache::GetGlyphBitmap(int32 FaceIndex, uint32 GlyphIndex, float PixelSize, int32 OutlinePixels)
{
	const uint64 Key = GlyphKey(FaceIndex, GlyphIndex, PixelSize, OutlinePixels);
	FGlyphLookup& Lookup = GlyphLookupFor(Key);
	const uint64 Era = Impl->GlyphEra.load(std::memory_order_relaxed);
	if (Lookup.Cache == Impl && Lookup.Era == Era && Lookup.Key == Key)
	{
		return Lookup.Bitmap;
	}
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	const FGlyphBitmap* Bitmap = Impl->GlyphBitmap(FaceIndex, GlyphIndex, PixelSize, OutlinePixels);
	// Only a glyph the cache now holds (made, or found to draw nothing) is the same next time.
	if (Impl->Faces.IsValidIndex(FaceIndex) && GlyphIndex <= 0xFFFF)
	{
		Lookup.Cache = Impl;
		Lookup.Era = Era;
		Lookup.Key = Key;
		Lookup.Bitmap = Bitmap;
	}
	return Bitmap;
}

FFontCacheStats FSlateFontCache::GetStats() const
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	return Impl->Stats;
}

void FSlateFontCache::FlushCache()
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	Impl->ShapeEntries.Empty();
	Impl->ShapeByHash.clear();
	Impl->Glyphs.clear();
	Impl->GlyphEra.store(GNextGlyphEra.fetch_add(1), std::memory_order_relaxed);
}
