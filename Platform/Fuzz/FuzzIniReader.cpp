// Ini text from anywhere (a hand-edited user file, a truncated write) must parse without a crash,
// and what the reader produces must survive being written out and read again.
#include "Misc/ConfigCacheIni.h"
#include "Misc/ConfigUtilities.h"
#include "Misc/FileHelper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	// Decoded as the file readers decode (byte-order marks, UTF-16, U+FFFD for malformed UTF-8).
	FString Text;
	FFileHelper::BufferToString(Text, Data, (int32)Size);

	const FConfigLayer Layer = FConfigLayer::Parse(Text);
	FConfigFile File;
	File.ApplyLayer(Layer);
	File.ApplyLayer(Layer);

	// Writing the layer out and reading it back must give the same lines. (Escaping can push a
	// near-limit line over the reader's line limit, so only inputs well below it are compared.)
	if (Size > 16 * 1024)
	{
		return 0;
	}
	const FConfigLayer Reread = FConfigLayer::Parse(Layer.ToIniText());
	if (Reread.Sections.Num() != Layer.Sections.Num())
	{
		__builtin_trap();
	}
	for (int32 Index = 0; Index < Layer.Sections.Num(); ++Index)
	{
		const FConfigLayer::FSection& Original = Layer.Sections[Index];
		const FConfigLayer::FSection& Copy = Reread.Sections[Index];
		if (Copy.Lines.Num() != Original.Lines.Num())
		{
			__builtin_trap();
		}
		for (int32 Line = 0; Line < Original.Lines.Num(); ++Line)
		{
			if (Copy.Lines[Line].Op != Original.Lines[Line].Op || Copy.Lines[Line].Key != Original.Lines[Line].Key || !Copy.Lines[Line].Value.Equals(Original.Lines[Line].Value, ESearchCase::CaseSensitive))
			{
				__builtin_trap();
			}
		}
	}

	// The value helpers see every value the reader produced.
	for (const auto& SectionPair : File)
	{
		for (const FConfigSection::ElementType& Pair : SectionPair.Value)
		{
			TArray<FString> Items;
			FConfigValueText::SplitList(Pair.Value.GetValue(), Items);
			for (const FString& Item : Items)
			{
				FString Name, Value;
				FConfigValueText::SplitAssignment(Item, Name, Value);
				FConfigValueText::ParseQuotedString(Item, Value);
			}
		}
	}
	return 0;
}
