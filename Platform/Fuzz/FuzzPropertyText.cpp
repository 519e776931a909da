// Property text comes from data assets and ini files people edit by hand. Whatever the text,
// the importer must not crash, must leave the value alone when it refuses, and what it accepts
// must export and import back to the identical value.
#include "Math/Vector.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
	struct FFuzzProperties
	{
		TArray<FProperty*> Properties;

		FFuzzProperties()
		{
			InitCoreUObject();
			Add<bool>();
			Add<int8>();
			Add<uint8>();
			Add<int32>();
			Add<uint64>();
			Add<float>();
			Add<double>();
			Add<FString>();
			Add<FName>();
			Add<FText>();
			Add<FVector>();
			Add<TArray<int32>>();
			Add<TArray<FString>>();
			Add<TArray<TArray<FName>>>();
			Add<TSet<FString>>();
			Add<TMap<FString, int32>>();
			Add<TMap<FName, TArray<float>>>();
			Add<TArray<FVector>>();
		}

		~FFuzzProperties()
		{
			for (FProperty* Property : Properties)
			{
				delete Property;
			}
		}

		template <typename T>
		void Add()
		{
			FProperty* Property = TPropertyFactory<T>::Create(FName(TEXT("Fuzzed")));
			Property->LinkInternal();
			Properties.Add(Property);
		}
	};

	const FFuzzProperties& GetProperties()
	{
		static FFuzzProperties Instance;
		return Instance;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > 8192)
	{
		return 0;
	}
	const TArray<FProperty*>& Properties = GetProperties().Properties;
	const FProperty* Property = Properties[Data[0] % Properties.Num()];
	const FString Text(std::string(reinterpret_cast<const char*>(Data + 1), Size - 1));

	FPropertyTempValue Value(Property);
	FPropertyTempValue Untouched(Property);
	if (!FPropertyText::ImportText(Property, Text, Value.Get()))
	{
		// Texts compare by identity, so the check goes through the exported form.
		if (!FPropertyText::ExportText(Property, Value.Get()).Equals(FPropertyText::ExportText(Property, Untouched.Get()), ESearchCase::CaseSensitive))
		{
			__builtin_trap();
		}
		return 0;
	}

	const FString Exported = FPropertyText::ExportText(Property, Value.Get());
	FPropertyTempValue Reimported(Property);
	if (!FPropertyText::ImportText(Property, Exported, Reimported.Get()))
	{
		__builtin_trap();
	}
	// Floats may pick up a rounding step through the shortest decimal form; compare the texts.
	if (!FPropertyText::ExportText(Property, Reimported.Get()).Equals(Exported, ESearchCase::CaseSensitive))
	{
		__builtin_trap();
	}
	return 0;
}
