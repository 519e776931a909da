/*
 * Moves the values of properties flagged CPF_Config between objects and ini files through GConfig.
 * A class takes its file from the nearest ClassConfigName on its superclass chain, and its section
 * from its own path name. Loading hands that section to ReadConfigValue, which turns ini text into
 * a single value or a rebuilt list. Saving runs the same reader to learn what the ini already
 * gives, then writes only the differences. A second writer puts all the config values into the
 * default config as set, clear and add lines, and InstallHooks makes these functions reachable
 * through the object system's hooks.
 */
#include "UObject/ObjectConfig.h"

#include "Misc/ConfigCacheIni.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogObjectConfig, Log, All);

namespace
{
	// One ini value into one value of the property: strings and names are the text itself (the
	// ini reader already removed any quotes); everything else goes through the text importer.
	bool ImportConfigText(const FProperty* Property, const FString& Text, void* Value)
	{
		if (const FStrProperty* Str = CastField<FStrProperty>(Property))
		{
			Str->SetPropertyValue(Value, Text);
			return true;
		}
		if (const FNameProperty* Name = CastField<FNameProperty>(Property))
		{
			const FName NameValue(Text);
			// Text that comes out as the None name is refused, unless it is empty or spells "None"
			// in any letter case; those two mean None on purpose.
			if (NameValue.IsNone() && !Text.IsEmpty() && !Text.Equals(TEXT("None"), ESearchCase::IgnoreCase))
			{
				return false;
			}
			Name->SetPropertyValue(Value, NameValue);
			return true;
		}
		return FPropertyText::ImportText(Property, Text, Value);
	}

	FString ExportConfigText(const FProperty* Property, const void* Value)
	{
		// Mirrors ImportConfigText: strings and names go out as bare text because they are read
		// back as bare text. A type given its own branch in one function needs the matching branch
		// in the other.
		if (const FStrProperty* Str = CastField<FStrProperty>(Property))
		{
			return Str->GetPropertyValue(Value);
		}
		if (const FNameProperty* Name = CastField<FNameProperty>(Property))
		{
			return Name->GetPropertyValue(Value).ToString();
		}
		return FPropertyText::ExportText(Property, Value);
	}

	// The list kinds take one ini value per element.
	const FProperty* GetListElementProperty(const FProperty* Property)
	{
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			return Array->Inner;
		}
		if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			return Set->ElementProp;
		}
		// Null tells the callers that the property takes a single ini value.
		return nullptr;
	}

	// Reads the property's config value into Value. False when the section does not name the
	// key (Value untouched) or, for a single value, when it does not read as the type.
	bool ReadConfigValue(const FProperty* Property, const FConfigSection& Section, const FString& SectionName, void* Value)
	{
		const FName Key = Property->GetFName();
		const FProperty* Element = GetListElementProperty(Property);
		if (!Element)
		{
			const FConfigValue* Found = Section.Find(Key);
			if (!Found)
			{
				return false;
			}
			if (!ImportConfigText(Property, Found->GetValue(), Value))
			{
				UE_LOG(LogObjectConfig, Warning, TEXT("[%s] %s: \"%s\" is not a %s; kept the current value"), *SectionName, *Property->GetName(), *Found->GetValue(), *Property->GetCPPType());
				return false;
			}
			return true;
		}

		// An array key present in any layer replaces the constructor's list, even when the
		// layers leave it empty.
		if (!Section.IsKeyPresentInAnyLayer(Key))
		{
			return false;
		}
		TArray<FString> Texts;
		Section.MultiFind(Key, Texts);
		// The list is built in a temporary and copied over Value at the end, so the old elements
		// are replaced, not extended. If the second of three texts fails to import, the result
		// holds the first and third; if all fail, Value becomes an empty list and the result is
		// still true.
		FPropertyTempValue Result(Property);
		const FArrayProperty* Array = CastField<FArrayProperty>(Property);
		const FSetProperty* Set = CastField<FSetProperty>(Property);
		for (const FString& Text : Texts)
		{
			FPropertyTempValue Item(Element);
			if (!ImportConfigText(Element, Text, Item.Get()))
			{
				UE_LOG(LogObjectConfig, Warning, TEXT("[%s] %s: skipped \"%s\", not a %s"), *SectionName, *Property->GetName(), *Text, *Element->GetCPPType());
				continue;
			}
			if (Array)
			{
				FScriptArrayHelper Helper(Array, Result.Get());
				const int32 Index = Helper.AddValue();
				Element->CopyCompleteValue(Helper.GetRawPtr(Index), Item.Get());
			}
			else
			{
				// Set is not null here: Element was found, so the property is an array or a set,
				// and the array case is handled above.
				FScriptSetHelper(Set, Result.Get()).AddElement(Item.Get());
			}
		}
		Property->CopyCompleteValue(Value, Result.Get());
		return true;
	}

	const UClass* FindConfigClass(const UClass* Class)
	{
		for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
		{
			// The nearest class wins, so a subclass with its own config name overrides its
			// parent's and one without it inherits. A null Class skips the loop and gives null.
			if (!Current->ClassConfigName.IsNone())
			{
				return Current;
			}
		}
		return nullptr;
	}
}

FString FObjectConfig::GetConfigSectionName(const UClass* Class)
{
	return Class ? Class->GetPathName() : FString();
}

FString FObjectConfig::GetConfigFilename(const UClass* Class)
{
	const UClass* ConfigClass = FindConfigClass(Class);
	return ConfigClass ? ConfigClass->ClassConfigName.ToString() : FString();
}

bool FObjectConfig::LoadProperty(const FProperty* Property, void* Container, const FString& Section, const FString& Filename)
{
	// Container is the start of the object or struct that holds the property, not the address of
	// the value; the offset is added below. CPF_Config is not checked, so a caller can load an
	// unflagged property from a section of its choice.
	if (!Property || !Container)
	{
		return false;
	}
	const FConfigSection* Found = GConfig->GetSection(*Section, false, Filename);
	return Found && ReadConfigValue(Property, *Found, Section, Property->ContainerPtrToValuePtr<void>(Container));
}

void FObjectConfig::LoadConfig(UObject* Object, const UClass* ConfigClass)
{
	if (!Object)
	{
		return;
	}
	// ConfigClass selects the file, the section and the properties walked. It must be the object's
	// own class or one of its bases, since the property offsets are applied to Object.
	const UClass* Class = ConfigClass ? ConfigClass : Object->GetClass();
	const FString Filename = GetConfigFilename(Class);
	if (Filename.IsEmpty())
	{
		return;
	}
	const FString SectionName = GetConfigSectionName(Class);
	const FConfigSection* Section = GConfig->GetSection(*SectionName, false, Filename);
	if (!Section)
	{
		return;
	}
	for (const FProperty* Property : Class->GetAllProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Config))
		{
			ReadConfigValue(Property, *Section, SectionName, Property->ContainerPtrToValuePtr<void>(Object));
		}
	}
}

bool FObjectConfig::SaveConfig(UObject* Object)
{
	const UClass* Class = Object ? Object->GetClass() : nullptr;
	const FString Filename = GetConfigFilename(Class);
	// This also catches a null Object: its Class is null, which gives an empty filename, so Object
	// is not dereferenced below.
	if (Filename.IsEmpty())
	{
		return false;
	}
	const FString SectionName = GetConfigSectionName(Class);
	// A class default object would be compared with itself and always match, so it gets no
	// Defaults and its values are written when the ini gives none.
	const UObject* Defaults = Object->HasAnyFlags(RF_ClassDefaultObject) ? nullptr : Class->GetDefaultObject();

	for (const FProperty* Property : Class->GetAllProperties())
	{
		if (!Property->HasAnyPropertyFlags(CPF_Config))
		{
			continue;
		}
		const void* Value = Property->ContainerPtrToValuePtr<void>(Object);

		// Only what differs from what the ini already gives goes to the user file, so later
		// changes to the project's defaults still reach this user.
		const FConfigSection* Section = GConfig->GetSection(*SectionName, false, Filename);
		// The ini value is read into a scratch copy, which leaves the object unchanged while
		// saving.
		FPropertyTempValue FromConfig(Property);
		Property->CopyCompleteValue(FromConfig.Get(), Value);
		// Once the ini gives a readable value, the class default no longer counts. With 5 in the
		// ini, a default of 3 and a current value of 3, the 3 is written, because skipping it
		// would bring back 5 on the next load.
		if (Section && ReadConfigValue(Property, *Section, SectionName, FromConfig.Get()))
		{
			if (Property->Identical(FromConfig.Get(), Value))
			{
				continue;
			}
		}
		else if (Defaults && Property->Identical(Property->ContainerPtrToValuePtr<void>(Defaults), Value))
		{
			continue;
		}

		if (const FProperty* Element = GetListElementProperty(Property))
		{
			TArray<FString> Texts;
			if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				FScriptArrayHelper Helper(Array, Value);
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Texts.Add(ExportConfigText(Element, Helper.GetRawPtr(Index)));
				}
			}
			else
			{
				FScriptSetHelper Helper(CastField<FSetProperty>(Property), Value);
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Texts.Add(ExportConfigText(Element, Helper.GetElementPtr(Index)));
				}
			}
			GConfig->SetArray(*SectionName, *Property->GetName(), Texts, Filename);
		}
		else
		{
			GConfig->SetString(*SectionName, *Property->GetName(), ExportConfigText(Property, Value), Filename);
		}
	}
	return GConfig->Flush(false, Filename);
}

bool FObjectConfig::UpdateDefaultConfigFile(UObject* Object)
{
	const UClass* Class = Object ? Object->GetClass() : nullptr;
	const FString Filename = GetConfigFilename(Class);
	if (Filename.IsEmpty())
	{
		return false;
	}
	// Unlike SaveConfig, nothing is compared first: values equal to the class default or to the
	// present ini are listed too.
	TArray<FConfigLine> Lines;
	for (const FProperty* Property : Class->GetAllProperties())
	{
		if (!Property->HasAnyPropertyFlags(CPF_Config))
		{
			continue;
		}
		const FName Key = Property->GetFName();
		const void* Value = Property->ContainerPtrToValuePtr<void>(Object);
		if (const FProperty* Element = GetListElementProperty(Property))
		{
			// The clear line comes before the adds so that the list starts from nothing. Two
			// elements give clear, add, add; an empty list gives the clear line alone.
			Lines.Add(FConfigLine{EConfigLineOp::Clear, Key, FString()});
			if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				FScriptArrayHelper Helper(Array, Value);
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Lines.Add(FConfigLine{EConfigLineOp::Add, Key, ExportConfigText(Element, Helper.GetRawPtr(Index))});
				}
			}
			else
			{
				FScriptSetHelper Helper(CastField<FSetProperty>(Property), Value);
				for (int32 Index = 0; Index < Helper.Num(); ++Index)
				{
					Lines.Add(FConfigLine{EConfigLineOp::Add, Key, ExportConfigText(Element, Helper.GetElementPtr(Index))});
				}
			}
		}
		else
		{
			Lines.Add(FConfigLine{EConfigLineOp::Set, Key, ExportConfigText(Property, Value)});
		}
	}
	return GConfig->UpdateDefaultConfigSection(*GetConfigSectionName(Class), Lines, Filename);
}

void FObjectConfig::InstallHooks()
{
	SetClassDefaultObjectCreatedHook([](UObject* DefaultObject)
									 {
		// Default objects of classes with no config name on their chain are passed over.
		if (DefaultObject && !GetConfigFilename(DefaultObject->GetClass()).IsEmpty())
		{
			LoadConfig(DefaultObject);
		} });
	FObjectConfigHooks Hooks;
	Hooks.LoadConfig = [](UObject* Object)
	{ LoadConfig(Object); };
	Hooks.SaveConfig = [](UObject* Object)
	{ SaveConfig(Object); };
	Hooks.UpdateDefaultConfigFile = [](UObject* Object)
	{ return UpdateDefaultConfigFile(Object); };
	SetObjectConfigHooks(Hooks);
}
