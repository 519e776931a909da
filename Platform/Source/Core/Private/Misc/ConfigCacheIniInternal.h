// What the config sources share and no caller outside them needs: the log category, the
// trimming and key checks of the ini reader, reading one layer file, and the branch, the cache's
// record of one ini name (its layers lowest first, the user layer above them, their fold).
#pragma once

#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"

#include <string_view>

DECLARE_LOG_CATEGORY_EXTERN(LogConfig, Log, All);

namespace ConfigInternal
{
	typedef std::u16string_view FView;

	inline FView TrimView(FView View)
	{
		SIZE_T Begin = 0;
		SIZE_T End = View.size();
		while (Begin < End && FChar::IsWhitespace(View[Begin]))
		{
			++Begin;
		}
		while (End > Begin && FChar::IsWhitespace(View[End - 1]))
		{
			--End;
		}
		return View.substr(Begin, End - Begin);
	}

	// Names longer than the name table accepts would become None and collide; such keys are junk.
	inline bool IsUsableKey(FView Key)
	{
		return !Key.empty() && Key.size() < NAME_SIZE;
	}

	// Reads one ini file into a layer; false when it is missing, too large or unreadable.
	bool LoadLayerFile(const FString& Path, FConfigLayer& OutLayer);
}

struct FConfigCacheIni::FBranch
{
	FString Name;
	// Everything below the user layer, lowest first.
	TArray<FConfigLayer> Layers;
	FConfigLayer UserLayer;
	FString UserFilePath;
	FConfigFile Combined;
	bool bDirty = false;

	void Fold()
	{
		Combined.Empty();
		for (const FConfigLayer& Layer : Layers)
		{
			Combined.ApplyLayer(Layer);
		}
		Combined.ApplyLayer(UserLayer);
	}

	// Refolds one key after its user lines changed; other sections and keys stay where they are.
	void FoldKey(const FString& SectionName, FName Key)
	{
		FConfigSection& Section = Combined.FindOrAddSection(SectionName);
		Section.Remove(Key);
		auto FoldLayer = [&](const FConfigLayer& Layer)
		{
			if (const FConfigLayer::FSection* LayerSection = Layer.FindSection(SectionName))
			{
				Section.BeginLayer();
				for (const FConfigLine& Line : LayerSection->Lines)
				{
					if (Line.Key == Key)
					{
						Section.ApplyLine(Line);
					}
				}
			}
		};
		for (const FConfigLayer& Layer : Layers)
		{
			FoldLayer(Layer);
		}
		FoldLayer(UserLayer);
	}
};
