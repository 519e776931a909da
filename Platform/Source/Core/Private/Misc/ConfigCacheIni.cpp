// The config cache's reading and setting: GConfig and the global ini names, typed getters over
// the folded values of a branch, and setters that write only the user layer (whole arrays as a
// clear then adds) and refold just the key they changed.
#include "Misc/ConfigCacheIni.h"

#include "ConfigCacheIniInternal.h"
#include "Misc/ConfigUtilities.h"

using namespace ConfigInternal;

DEFINE_LOG_CATEGORY(LogConfig);

// These are bare branch names, not paths. Lookups pass them through GetBranchName, which also
// accepts a path or an .ini suffix.
FString GEngineIni(TEXT("Engine"));
FString GGameIni(TEXT("Game"));
FString GInputIni(TEXT("Input"));
FString GGameUserSettingsIni(TEXT("GameUserSettings"));
FString GScalabilityIni(TEXT("Scalability"));
FString GEditorPerProjectIni(TEXT("EditorPerProjectUserSettings"));

// GConfig points at this static object, which is not heap allocated and must not be deleted. Its
// folders stay unset until InitializeConfigSystem runs.
static FConfigCacheIni GConfigInstance;
FConfigCacheIni* GConfig = &GConfigInstance;

namespace
{
	// Words are tried first, then a number: "2" is true, while text with no leading number parses
	// as 0 and is false. An empty value is false as well.
	bool ParseBool(const FString& Text)
	{
		const FString Value = Text.TrimStartAndEnd();
		if (Value == TEXT("True") || Value == TEXT("Yes") || Value == TEXT("On"))
		{
			return true;
		}
		if (Value == TEXT("False") || Value == TEXT("No") || Value == TEXT("Off") || Value.IsEmpty())
		{
			return false;
		}
		return FCString::Atoi(*Value) != 0;
	}
}

// The lookup loads the branch if needed, so File is null only when Filename reduces to an empty
// name.
bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue, const FString& Filename)
{
	const FConfigFile* File = FindConfigFile(Filename);
	return File && File->GetString(Section, Key, OutValue);
}

// OutValue is left alone when the key is absent, so callers can preset a default; the other
// numeric getters and GetBool do the same. Text that is not a number still counts as found and
// yields 0.
bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atoi(*Text);
	return true;
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atoi64(*Text);
	return true;
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atof(*Text);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atod(*Text);
	return true;
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = ParseBool(Text);
	return true;
}

// Can fail even when the key exists, if the stored text does not import.
bool FConfigCacheIni::GetText(const TCHAR* Section, const TCHAR* Key, FText& OutValue, const FString& Filename)
{
	FString Text;
	return GetString(Section, Key, Text, Filename) && FConfigValueText::ImportText(Text, OutValue);
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues, const FString& Filename)
{
	const FConfigFile* File = FindConfigFile(Filename);
	if (!File)
	{
		// Clears the caller's array so no earlier contents pass for values.
		OutValues.Reset();
		return 0;
	}
	return File->GetArray(Section, Key, OutValues);
}

// Lists the folded section as Key=Value lines, after all layers are applied. OutLines is emptied
// even when the section is not found.
bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& OutLines, const FString& Filename)
{
	OutLines.Reset();
	const FConfigSection* Found = GetSection(Section, false, Filename);
	if (!Found)
	{
		return false;
	}
	for (const FConfigSection::ElementType& Pair : *Found)
	{
		OutLines.Add(Pair.Key.ToString() + TEXT("=") + Pair.Value.GetValue());
	}
	return true;
}

// The pointer leads into the branch's fold, so do not keep it across a reload or teardown. A
// section added through bForce exists only in that fold, not in the user layer, and the next full
// Fold discards it.
const FConfigSection* FConfigCacheIni::GetSection(const TCHAR* Section, bool bForce, const FString& Filename)
{
	FConfigFile* File = FindConfigFile(Filename);
	if (!File || !Section)
	{
		return nullptr;
	}
	return bForce ? &File->FindOrAddSection(FString(Section)) : File->FindSection(FString(Section));
}

bool FConfigCacheIni::GetSectionNames(const FString& Filename, TArray<FString>& OutSectionNames)
{
	const FConfigFile* File = FindConfigFile(Filename);
	if (!File)
	{
		return false;
	}
	File->GetSectionNames(OutSectionNames);
	return true;
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	// Passing false matters: asking must not create the section.
	return GetSection(Section, false, Filename) != nullptr;
}

// The setters, RemoveKey and EmptySection all write through here. The given lines replace whatever
// the user layer held for this key, then the key is refolded so getters see the change at once. An
// empty section name or unusable key is ignored without any report.
void FConfigCacheIni::SetUserLines(const TCHAR* Section, const TCHAR* Key, const TArray<FConfigLine>& Lines, const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch || !Section || !*Section || !Key || !IsUsableKey(FView(Key)))
	{
		return;
	}
	const FString SectionName(Section);
	const FName KeyName(Key);
	// The literal name "None" becomes the null name, which would clash with the placeholder the
	// callers use.
	if (KeyName.IsNone())
	{
		return;
	}
	FConfigLayer::FSection& UserSection = Branch->UserLayer.FindOrAddSection(SectionName);
	// Old lines go first, so setting a key repeatedly does not pile up operations.
	UserSection.Lines.RemoveAll([KeyName](const FConfigLine& Line)
								{ return Line.Key == KeyName; });
	for (const FConfigLine& Line : Lines)
	{
		FConfigLine& Added = UserSection.Lines.Add_GetRef(Line);
		// Callers leave the key as NAME_None; the real one is filled in here.
		Added.Key = KeyName;
	}
	Branch->bDirty = true;
	// Must come after the user lines are in place, since FoldKey reads them back from the user
	// layer.
	Branch->FoldKey(SectionName, KeyName);
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	SetUserLines(Section, Key, {FConfigLine{EConfigLineOp::Set, NAME_None, FString(Value)}}, Filename);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	SetString(Section, Key, LexToString(Value), Filename);
}

void FConfigCacheIni::SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value, const FString& Filename)
{
	SetString(Section, Key, LexToString(Value), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	SetString(Section, Key, FString::SanitizeFloat(Value), Filename);
}

void FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename)
{
	SetString(Section, Key, FString::SanitizeFloat(Value), Filename);
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	// Writes words that ParseBool recognises.
	SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}

void FConfigCacheIni::SetText(const TCHAR* Section, const TCHAR* Key, const FText& Value, const FString& Filename)
{
	SetString(Section, Key, FConfigValueText::ExportText(Value), Filename);
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values, const FString& Filename)
{
	// Clear then add each, duplicates included, so the user layer alone decides the list.
	TArray<FConfigLine> Lines;
	// With no Values this line stands alone, which still hides what lower layers list for the key.
	Lines.Add(FConfigLine{EConfigLineOp::Clear, NAME_None, FString()});
	for (const FString& Value : Values)
	{
		Lines.Add(FConfigLine{EConfigLineOp::Add, NAME_None, Value});
	}
	SetUserLines(Section, Key, Lines, Filename);
}

// Leaves a Clear line in the user layer instead of just dropping the user's lines, because
// otherwise values from plugin or project layers would show through again. Returns whether the
// folded key existed beforehand.
bool FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	const FConfigSection* Found = GetSection(Section, false, Filename);
	// FNAME_Find looks the name up without adding it to the name table.
	const bool bHadKey = Found && Key && Found->Contains(FName(Key, FNAME_Find));
	if (bHadKey)
	{
		SetUserLines(Section, Key, {FConfigLine{EConfigLineOp::Clear, NAME_None, FString()}}, Filename);
	}
	return bHadKey;
}

bool FConfigCacheIni::EmptySection(const TCHAR* Section, const FString& Filename)
{
	const FConfigSection* Found = GetSection(Section, false, Filename);
	if (!Found)
	{
		return false;
	}
	// The keys are copied out first because SetUserLines changes the very section being walked.
	// The section itself remains, now without values, so DoesSectionExist still reports it.
	TArray<FName> Keys;
	Found->GetKeys(Keys);
	for (const FName& Key : Keys)
	{
		SetUserLines(Section, *Key.ToString(), {FConfigLine{EConfigLineOp::Clear, NAME_None, FString()}}, Filename);
	}
	return true;
}
