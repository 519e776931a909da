// Writing config back: a layer as ini text (operators and quoting kept, so it reads back the
// same), the user layers of changed branches saved on Flush, and lines written into the
// project's own Default*.ini. Files are written whole through the file helper, which replaces
// the old file only once the new one is complete.
#include "Misc/ConfigCacheIni.h"

#include "ConfigCacheIniInternal.h"
#include "Misc/ConfigUtilities.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

using namespace ConfigInternal;

namespace
{
	const TCHAR* OpPrefix(EConfigLineOp Op)
	{
		switch (Op)
		{
			case EConfigLineOp::AddUnique:
				return TEXT("+");
			case EConfigLineOp::Add:
				return TEXT(".");
			case EConfigLineOp::Remove:
				return TEXT("-");
			case EConfigLineOp::Clear:
				return TEXT("!");
			default:
				return TEXT("");
		}
	}
}

FString FConfigLayer::ToIniText() const
{
	FString Text;
	for (const FSection& Section : Sections)
	{
		if (!Text.IsEmpty())
		{
			Text += TEXT("\n");
		}
		Text += TEXT("[");
		Text += Section.Name;
		Text += TEXT("]\n");
		for (const FConfigLine& Line : Section.Lines)
		{
			Text += OpPrefix(Line.Op);
			Text += Line.Key.ToString();
			Text += TEXT("=");
			Text += Line.Op == EConfigLineOp::Clear ? FString(TEXT("ClearArray")) : FConfigValueText::ToIniValue(Line.Value);
			Text += TEXT("\n");
		}
	}
	return Text;
}

// FConfigCacheIni: saving

bool FConfigCacheIni::Flush(bool bRemoveFromCache, const FString& Filename)
{
	TArray<FString> Names;
	if (Filename.IsEmpty())
	{
		Branches.GetKeys(Names);
	}
	else if (FBranch* Branch = FindBranch(Filename, false))
	{
		Names.Add(Branch->Name);
	}

	bool bAllWritten = true;
	for (const FString& Name : Names)
	{
		FBranch* Branch = Branches.FindRef(Name);
		if (Branch && Branch->bDirty)
		{
			if (Branch->UserFilePath.IsEmpty())
			{
				bAllWritten = false;
				continue;
			}
			if (!FFileHelper::SaveStringToFile(Branch->UserLayer.ToIniText(), *Branch->UserFilePath, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
			{
				UE_LOG(LogConfig, Warning, TEXT("Could not write %s; the change stays pending"), *Branch->UserFilePath);
				bAllWritten = false;
				continue;
			}
			Branch->bDirty = false;
		}
		// Only a branch whose writes reached the disk may leave the cache, or they would be lost.
		if (Branch && bRemoveFromCache && !Branch->bDirty)
		{
			Branches.Remove(Name);
			delete Branch;
		}
	}
	return bAllWritten;
}

bool FConfigCacheIni::UpdateDefaultConfigSection(const TCHAR* Section, const TArray<FConfigLine>& Lines, const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch || !Section || !*Section || !bHasDirs || Dirs.ProjectConfigDir.IsEmpty())
	{
		return false;
	}
	const FString Path = FPaths::Combine(Dirs.ProjectConfigDir, FString(TEXT("Default")) + Branch->Name + TEXT(".ini"));
	FConfigLayer Layer;
	if (FPaths::FileExists(Path) && !LoadLayerFile(Path, Layer))
	{
		return false;
	}
	FConfigLayer::FSection& Target = Layer.FindOrAddSection(FString(Section));
	for (const FConfigLine& Line : Lines)
	{
		const FName Key = Line.Key;
		Target.Lines.RemoveAll([Key](const FConfigLine& Existing)
							   { return Existing.Key == Key; });
	}
	Target.Lines.Append(Lines);
	// The hand-written file loses its comments here; its values and operators stay.
	if (!FFileHelper::SaveStringToFile(Layer.ToIniText(), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		UE_LOG(LogConfig, Warning, TEXT("Could not write %s"), *Path);
		return false;
	}
	BuildBranch(*Branch, true);
	return true;
}
