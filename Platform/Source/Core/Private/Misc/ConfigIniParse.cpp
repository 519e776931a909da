// Reading ini text into a layer: sections and their lines with the array operators (+ . - !),
// quoted values unescaped, comments and broken lines skipped, and bounds on line and file size
// so that damaged or hostile files cannot stall the start. Writing back is ConfigIniWrite.cpp.
#include "Misc/ConfigCacheIni.h"

#include "ConfigCacheIniInternal.h"
#include "HAL/FileManager.h"
#include "Misc/ConfigUtilities.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

using namespace ConfigInternal;

namespace
{
	// Lines longer than this are hand-edit accidents or hostile input; they are skipped whole.
	constexpr SIZE_T MaxLineLength = 64 * 1024;

	// No ini file of a game comes near this; a larger one is damage, and reading it would stall
	// the start. It is left unread (its layer stays empty) with a warning.
	constexpr int64 MaxConfigFileBytes = 16ll * 1024 * 1024;

	// A value wholly enclosed in quotes loses them (and its escapes); anything else is kept as
	// written, so struct texts like (Name="a,b") reach the property importer untouched.
	FString ReadIniValue(FView Value)
	{
		if (!Value.empty() && Value[0] == TEXT('"'))
		{
			const TCHAR* Cursor = Value.data();
			const TCHAR* End = Value.data() + Value.size();
			FString Unquoted;
			if (FConfigValueText::ParseQuotedString(Cursor, End, Unquoted) && Cursor == End)
			{
				return Unquoted;
			}
		}
		return FString(Value);
	}
}

bool ConfigInternal::LoadLayerFile(const FString& Path, FConfigLayer& OutLayer)
{
	if (!FPaths::FileExists(Path))
	{
		return false;
	}
	const int64 Size = IFileManager::Get().FileSize(*Path);
	if (Size > MaxConfigFileBytes)
	{
		UE_LOG(LogConfig, Warning, TEXT("%s is %lld bytes, over the %lld a config file may have; it is not read and its settings keep their defaults"), *Path, (long long)Size, (long long)MaxConfigFileBytes);
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		UE_LOG(LogConfig, Warning, TEXT("Could not read %s"), *Path);
		return false;
	}
	OutLayer = FConfigLayer::Parse(Text, Path);
	return true;
}

// FConfigLayer

FConfigLayer::FSection* FConfigLayer::FindSection(const FString& Name)
{
	for (FSection& Section : Sections)
	{
		if (Section.Name == Name)
		{
			return &Section;
		}
	}
	return nullptr;
}

const FConfigLayer::FSection* FConfigLayer::FindSection(const FString& Name) const
{
	return const_cast<FConfigLayer*>(this)->FindSection(Name);
}

FConfigLayer::FSection& FConfigLayer::FindOrAddSection(const FString& Name)
{
	if (FSection* Found = FindSection(Name))
	{
		return *Found;
	}
	FSection& Added = Sections.AddDefaulted_GetRef();
	Added.Name = Name;
	return Added;
}

FConfigLayer FConfigLayer::Parse(const FString& Text, const FString& SourcePath)
{
	FConfigLayer Layer;
	Layer.SourcePath = SourcePath;

	const FView All = Text.View();
	SIZE_T Pos = (!All.empty() && All[0] == 0xFEFF) ? 1 : 0;
	int32 CurrentSection = INDEX_NONE;
	int32 LineNumber = 0;
	// Section positions by name (case ignored), so a file of many headers parses in linear time.
	TMap<FString, int32> SectionIndex;
	while (Pos < All.size())
	{
		++LineNumber;
		SIZE_T LineEnd = Pos;
		while (LineEnd < All.size() && All[LineEnd] != TEXT('\n') && All[LineEnd] != TEXT('\r'))
		{
			++LineEnd;
		}
		const FView RawLine = All.substr(Pos, LineEnd - Pos);
		Pos = LineEnd + ((LineEnd + 1 < All.size() && All[LineEnd] == TEXT('\r') && All[LineEnd + 1] == TEXT('\n')) ? 2 : 1);

		if (RawLine.size() > MaxLineLength)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s line %d: %llu characters, over the limit of %llu; the line is skipped"), SourcePath.IsEmpty() ? TEXT("ini text") : *SourcePath, LineNumber, (unsigned long long)RawLine.size(), (unsigned long long)MaxLineLength);
			continue;
		}
		const FView Line = TrimView(RawLine);
		if (Line.empty() || Line[0] == TEXT(';') || Line[0] == TEXT('#'))
		{
			continue;
		}

		if (Line[0] == TEXT('['))
		{
			// A broken header must not pour its keys into the previous section.
			CurrentSection = INDEX_NONE;
			if (Line.size() >= 2 && Line.back() == TEXT(']'))
			{
				const FView Name = TrimView(Line.substr(1, Line.size() - 2));
				if (!Name.empty() && Name.size() < NAME_SIZE)
				{
					const FString SectionName(Name);
					if (const int32* Existing = SectionIndex.Find(SectionName))
					{
						CurrentSection = *Existing;
					}
					else
					{
						CurrentSection = Layer.Sections.Num();
						Layer.Sections.AddDefaulted_GetRef().Name = SectionName;
						SectionIndex.Add(SectionName, CurrentSection);
					}
				}
			}
			continue;
		}
		if (CurrentSection == INDEX_NONE)
		{
			continue;
		}

		FConfigLine Parsed;
		FView Body = Line;
		switch (Line[0])
		{
			case TEXT('+'):
				Parsed.Op = EConfigLineOp::AddUnique;
				Body = Line.substr(1);
				break;
			case TEXT('.'):
				Parsed.Op = EConfigLineOp::Add;
				Body = Line.substr(1);
				break;
			case TEXT('-'):
				Parsed.Op = EConfigLineOp::Remove;
				Body = Line.substr(1);
				break;
			case TEXT('!'):
				Parsed.Op = EConfigLineOp::Clear;
				Body = Line.substr(1);
				break;
			case TEXT('@'):
			case TEXT('*'):
				// Struct-array key markers of the engine's tooling: not supported, so skipped.
				continue;
			default:
				break;
		}

		const SIZE_T Equals = Body.find(TEXT('='));
		if (Equals == FView::npos && Parsed.Op != EConfigLineOp::Clear)
		{
			continue;
		}
		const FView Key = TrimView(Body.substr(0, Equals));
		if (!IsUsableKey(Key))
		{
			continue;
		}
		Parsed.Key = FName(FString(Key));
		if (Parsed.Key.IsNone())
		{
			continue;
		}
		if (Parsed.Op != EConfigLineOp::Clear)
		{
			Parsed.Value = ReadIniValue(TrimView(Body.substr(Equals + 1)));
		}
		Layer.Sections[CurrentSection].Lines.Add(std::move(Parsed));
	}
	return Layer;
}
