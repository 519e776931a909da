/*
 * Builds the contents of a world from a text map. The config parser reads the text, each section
 * header is split into a kind and a name, and the section's lines are grouped by key.
 * PopulateWorld then handles the sections in file order, and that order matters: a component
 * section finds only actors from sections above it. Actors are spawned with construction deferred
 * and are finished in a last pass, once their properties and components are set. A section that
 * cannot be used is skipped and the rest still load.
 */
#include "MapLoader.h"

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/WorldSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogMapLoader, Log, All);

const TArray<FString>* FMapSection::Find(const TCHAR* Key) const
{
	// FName comparison ignores case, so keys in a map may be written in any case.
	const FName KeyName(Key);
	for (const TPair<FName, TArray<FString>>& Line : Lines)
	{
		if (Line.Key == KeyName)
		{
			return &Line.Value;
		}
	}
	// Null means that the key is absent. A non-null result points into the section and is valid
	// only while Lines is unchanged.
	return nullptr;
}

FString FMapSection::GetFirst(const TCHAR* Key) const
{
	const TArray<FString>* Values = Find(Key);
	// A missing key and an empty first value both give an empty string, so callers treat them
	// alike.
	return (Values && Values->Num() > 0) ? (*Values)[0] : FString();
}

bool FMapLoader::ReadMapFile(const FString& Filename, FMapContent& OutMap, FString& OutError)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		OutError = FString::Printf(TEXT("Could not read %s"), *Filename);
		return false;
	}
	// Reached only after the file was read, so a failed read leaves OutMap as it was.
	OutMap.Filename = Filename;
	if (!ParseMapText(Text, OutMap))
	{
		OutError = FString::Printf(TEXT("%s is not a map"), *Filename);
		return false;
	}
	return true;
}

bool FMapLoader::ParseMapText(const FString& Text, FMapContent& OutMap)
{
	const FConfigLayer Layer = FConfigLayer::Parse(Text);
	OutMap.Sections.Empty();
	for (const FConfigLayer::FSection& Section : Layer.Sections)
	{
		FMapSection Out;
		const FString Header = Section.Name.TrimStartAndEnd();
		int32 Space = INDEX_NONE;
		// Only the first space splits: "Actor Front Door" gives the kind "Actor" and the name
		// "Front Door". A header without a space, such as "WorldSettings", has a kind and an empty
		// name.
		if (Header.FindChar(TCHAR(' '), Space))
		{
			Out.Kind = Header.Left(Space);
			Out.Name = Header.Mid(Space + 1).TrimStartAndEnd();
		}
		else
		{
			Out.Kind = Header;
		}
		for (const FConfigLine& Line : Section.Lines)
		{
			// These lines are ignored and do not undo values gathered above them. Lines with other
			// operators simply add a value.
			if (Line.Op == EConfigLineOp::Remove || Line.Op == EConfigLineOp::Clear)
			{
				continue;
			}
			TArray<FString>* Values = nullptr;
			// Repeated keys share one entry, so A=1, B=2, A=3 becomes A with 1 and 3, then B with
			// 2. Keys keep the order of their first appearance, which is also the order in which
			// properties are applied.
			for (TPair<FName, TArray<FString>>& Existing : Out.Lines)
			{
				if (Existing.Key == Line.Key)
				{
					Values = &Existing.Value;
				}
			}
			if (Values == nullptr)
			{
				Out.Lines.Add(TPair<FName, TArray<FString>>(Line.Key, TArray<FString>()));
				// Points into Lines and is used before the next Add could move the entries.
				Values = &Out.Lines.Last().Value;
			}
			Values->Add(Line.Value);
		}
		OutMap.Sections.Add(std::move(Out));
	}
	return true;
}

// Sets properties by name through reflection. A key or value that does not fit is logged with
// Context and passed over, so an object can end up with only some of its lines applied.
void TalmerApplyPropertyLines(UObject* Object, const TArray<TPair<FName, TArray<FString>>>& Lines, const FString& Context)
{
	if (Object == nullptr)
	{
		return;
	}
	for (const TPair<FName, TArray<FString>>& Line : Lines)
	{
		FProperty* Property = Object->GetClass()->FindPropertyByName(Line.Key);
		if (Property == nullptr)
		{
			UE_LOG(LogMapLoader, Warning, TEXT("%s: %s has no property %s"), *Context, *Object->GetClass()->GetName(), *Line.Key.ToString());
			continue;
		}
		void* Value = Property->ContainerPtrToValuePtr<void>(Object);
		FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property);
		// Decides how an array is written. Two or more lines are one element each, and so is a
		// single line such as Tags=A. A single line that starts with a parenthesis, such as
		// Tags=(A,B), is read as the whole array by the code further down.
		const bool bElementLines = ArrayProperty && (Line.Value.Num() > 1 || (Line.Value.Num() == 1 && !Line.Value[0].TrimStart().StartsWith(TEXT("("))));
		if (bElementLines)
		{
			FScriptArrayHelper Array(ArrayProperty, Value);
			// The lines replace the elements the array already had, such as class defaults,
			// instead of adding to them.
			Array.EmptyValues();
			for (const FString& Element : Line.Value)
			{
				// Import writes in place, so the slot must exist first. If the text is refused the
				// slot is removed again, and no blank element stays behind.
				const int32 Index = Array.AddValue();
				if (!FPropertyText::ImportText(ArrayProperty->Inner, Element, Array.GetRawPtr(Index)))
				{
					UE_LOG(LogMapLoader, Warning, TEXT("%s: %s does not take \"%s\""), *Context, *Line.Key.ToString(), *Element);
					Array.RemoveValues(Index, 1);
				}
			}
			continue;
		}
		bool bImported = false;
		// For other properties the lines are alternatives: the first one that imports is used and
		// later ones are not tried. A warning appears only when none fits.
		for (const FString& Text : Line.Value)
		{
			if (FPropertyText::ImportText(Property, Text, Value))
			{
				bImported = true;
				break;
			}
		}
		if (!bImported)
		{
			UE_LOG(LogMapLoader, Warning, TEXT("%s: none of the values of %s could be used"), *Context, *Line.Key.ToString());
		}
	}
}

namespace
{
	bool IsReservedActorKey(FName Key)
	{
		// PopulateWorld reads these keys itself. Left among the property lines, they would be
		// looked up as properties and logged as unknown, or set one of the same name.
		static const FName Reserved[] = {FName(TEXT("Class")), FName(TEXT("Location")), FName(TEXT("Rotation")), FName(TEXT("Scale")), FName(TEXT("AttachTo"))};
		for (const FName& Name : Reserved)
		{
			if (Key == Name)
			{
				return true;
			}
		}
		return false;
	}

	TArray<TPair<FName, TArray<FString>>> PropertyLines(const FMapSection& Section)
	{
		TArray<TPair<FName, TArray<FString>>> Result;
		for (const TPair<FName, TArray<FString>>& Line : Section.Lines)
		{
			if (!IsReservedActorKey(Line.Key))
			{
				Result.Add(Line);
			}
		}
		return Result;
	}

	template <typename T>
	bool ImportStructValue(const FMapSection& Section, const TCHAR* Key, T& OutValue, const FString& Context)
	{
		const FString Text = Section.GetFirst(Key);
		// A key that is not given is no error: the caller's default stays and nothing is logged.
		if (Text.IsEmpty())
		{
			return false;
		}
		// Import works on a copy, so that text which fails halfway cannot leave OutValue partly
		// changed.
		T Value = OutValue;
		if (!FPropertyText::ImportStruct(TBaseStructure<T>::Get(), Text, &Value))
		{
			UE_LOG(LogMapLoader, Warning, TEXT("%s: %s=%s is not readable"), *Context, Key, *Text);
			return false;
		}
		OutValue = Value;
		return true;
	}

	// Null covers an empty path, an unknown class and one not derived from Base. Abstract classes
	// do pass, so callers that create objects test for them separately.
	UClass* FindClassOf(const FString& ClassPath, UClass* Base)
	{
		if (ClassPath.IsEmpty())
		{
			return nullptr;
		}
		UClass* Class = FindClassByPath(ClassPath);
		return (Class && Class->IsChildOf(Base)) ? Class : nullptr;
	}

	// What the last pass needs to finish an actor: its transform, and whether the map gave any
	// part of it.
	struct FSpawned
	{
		AActor* Actor = nullptr;
		FTransform Transform;
		bool bPlaced = false;
	};
}

void FMapLoader::PopulateWorld(UWorld* World, const FMapContent& Map)
{
	if (World == nullptr)
	{
		return;
	}
	const FString MapName = World->GetMapName();
	TArray<TPair<FString, FSpawned>> Spawned;
	auto FindSpawned = [&Spawned](const FString& Name) -> AActor*
	{
		for (const TPair<FString, FSpawned>& Entry : Spawned)
		{
			// The first match counts, so if two actor sections share a name, components go to the
			// earlier one.
			if (Entry.Key.Equals(Name, ESearchCase::IgnoreCase))
			{
				return Entry.Value.Actor;
			}
		}
		return nullptr;
	};

	for (const FMapSection& Section : Map.Sections)
	{
		const FString Context = FString::Printf(TEXT("%s [%s %s]"), *MapName, *Section.Kind, *Section.Name);
		if (Section.Kind.Equals(TEXT("GameMode"), ESearchCase::IgnoreCase))
		{
			const FString ClassPath = Section.GetFirst(TEXT("Class"));
			UClass* Class = FindClassOf(ClassPath, AGameModeBase::StaticClass());
			if (Class == nullptr)
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: no game mode class %s; the default game mode is used"), *Context, *ClassPath);
				continue;
			}
			if (AWorldSettings* Settings = World->GetWorldSettings())
			{
				Settings->DefaultGameMode = Class;
			}
			// No game mode is created here; its class and property lines are only recorded on the
			// world. A later valid GameMode section replaces both.
			World->MapGameModeClass = Class;
			World->MapGameModeProperties = PropertyLines(Section);
		}
		else if (Section.Kind.Equals(TEXT("StreamingLevel"), ESearchCase::IgnoreCase))
		{
			ULevelStreaming* StreamingLevel = NewObject<ULevelStreaming>(World, Section.Name.IsEmpty() ? FName() : FName(*Section.Name));
			// Applied before the check below because PackageNameToLoad itself comes from these
			// lines. They are not filtered for reserved keys, unlike those of the other kinds.
			TalmerApplyPropertyLines(StreamingLevel, Section.Lines, Context);
			if (!FPackageName::IsValidLongPackageName(StreamingLevel->PackageNameToLoad.ToString()))
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: PackageNameToLoad is not a long package name; the streaming level is skipped"), *Context);
				// The object was created but never added to the world, so it is given up for
				// collection.
				StreamingLevel->MarkAsGarbage();
				continue;
			}
			World->AddStreamingLevel(StreamingLevel);
		}
		else if (Section.Kind.Equals(TEXT("WorldSettings"), ESearchCase::IgnoreCase))
		{
			TalmerApplyPropertyLines(World->GetWorldSettings(), PropertyLines(Section), Context);
		}
		else if (Section.Kind.Equals(TEXT("Actor"), ESearchCase::IgnoreCase))
		{
			const FString ClassPath = Section.GetFirst(TEXT("Class"));
			UClass* Class = FindClassOf(ClassPath, AActor::StaticClass());
			if (Class == nullptr || Class->HasAnyClassFlags(CLASS_Abstract))
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: actor class %s does not exist; the actor is skipped"), *Context, *ClassPath);
				continue;
			}
			FVector Location = FVector::ZeroVector;
			FRotator Rotation = FRotator::ZeroRotator;
			FVector Scale(1.f, 1.f, 1.f);
			bool bPlaced = ImportStructValue(Section, TEXT("Location"), Location, Context);
			// The |= operator evaluates its right side even when bPlaced is already true; a
			// short-circuiting || would skip the remaining imports. One readable key is enough:
			// Scale alone marks the actor as placed, at the origin without rotation.
			bPlaced |= ImportStructValue(Section, TEXT("Rotation"), Rotation, Context);
			bPlaced |= ImportStructValue(Section, TEXT("Scale"), Scale, Context);
			const FTransform Transform(Rotation, Location, Scale);

			FActorSpawnParameters Params;
			Params.Name = Section.Name.IsEmpty() ? FName() : FName(*Section.Name);
			// Holds construction back until FinishSpawning, so that it sees the values and
			// components from the map.
			Params.bDeferConstruction = true;
			AActor* Actor = World->SpawnActor(Class, &Transform, Params);
			if (Actor == nullptr)
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: could not spawn the actor"), *Context);
				continue;
			}
			// Marks the actor as coming from the map rather than being spawned during play, which
			// networking relies on to identify it.
			Actor->bNetStartup = true;
			if (bPlaced && Actor->GetRootComponent() == nullptr)
			{
				// A placed actor without a root gets a plain one, so its place is kept.
				USceneComponent* Root = NewObject<USceneComponent>(Actor, FName(TEXT("DefaultSceneRoot")));
				Actor->AddOwnedComponent(Root);
				Actor->SetRootComponent(Root);
				Root->SetWorldTransform(Transform);
			}
			TalmerApplyPropertyLines(Actor, PropertyLines(Section), Context);
			FSpawned Entry;
			Entry.Actor = Actor;
			Entry.Transform = Transform;
			Entry.bPlaced = bPlaced;
			// Stored under the section name, which is what component sections refer to.
			Spawned.Add(TPair<FString, FSpawned>(Section.Name, Entry));
		}
		else if (Section.Kind.Equals(TEXT("Component"), ESearchCase::IgnoreCase))
		{
			int32 Dot = INDEX_NONE;
			// The last dot splits the name, so an actor name may contain dots: "Door.Frame.Mesh"
			// means component "Mesh" of actor "Door.Frame".
			if (!Section.Name.FindLastChar(TCHAR('.'), Dot))
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: a component section is named <Actor>.<Component>"), *Context);
				continue;
			}
			const FString ActorName = Section.Name.Left(Dot);
			const FString ComponentName = Section.Name.Mid(Dot + 1);
			AActor* Actor = FindSpawned(ActorName);
			if (Actor == nullptr)
			{
				UE_LOG(LogMapLoader, Warning, TEXT("%s: there is no actor %s; the component is skipped"), *Context, *ActorName);
				continue;
			}
			// A component the actor already has, for example from its constructor, is reused and
			// only gets its properties set. Class and AttachTo are read only for a new one.
			UActorComponent* Component = FindObjectFast<UActorComponent>(Actor, FName(*ComponentName));
			if (Component == nullptr)
			{
				const FString ClassPath = Section.GetFirst(TEXT("Class"));
				UClass* Class = FindClassOf(ClassPath, UActorComponent::StaticClass());
				if (Class == nullptr || Class->HasAnyClassFlags(CLASS_Abstract))
				{
					UE_LOG(LogMapLoader, Warning, TEXT("%s: component class %s does not exist; the component is skipped"), *Context, *ClassPath);
					continue;
				}
				Component = NewObject<UActorComponent>(Actor, Class, FName(*ComponentName));
				if (Component == nullptr)
				{
					continue;
				}
				Actor->AddOwnedComponent(Component);
				if (USceneComponent* Scene = Cast<USceneComponent>(Component))
				{
					const FString AttachTo = Section.GetFirst(TEXT("AttachTo"));
					// Without AttachTo the parent is the root. A named parent is looked up inside
					// this actor, so its section must come earlier unless the actor made it
					// itself.
					USceneComponent* Parent = AttachTo.IsEmpty() ? Actor->GetRootComponent() : FindObjectFast<USceneComponent>(Actor, FName(*AttachTo));
					if (Parent)
					{
						Scene->SetupAttachment(Parent);
					}
					else if (Actor->GetRootComponent() == nullptr)
					{
						// The first scene component of an actor without a root becomes the root,
						// and later ones attach to it by default.
						Actor->SetRootComponent(Scene);
					}
				}
			}
			TalmerApplyPropertyLines(Component, PropertyLines(Section), Context);
		}
		else
		{
			UE_LOG(LogMapLoader, Warning, TEXT("%s: unknown section kind %s"), *Context, *Section.Kind);
		}
	}
	// Runs after all sections, since a component section may stand anywhere below its actor.
	for (TPair<FString, FSpawned>& Entry : Spawned)
	{
		// Finishing one actor can run code that destroys another, so each is checked just before
		// its turn.
		if (IsValid(Entry.Value.Actor))
		{
			// The second argument says whether the transform is merely the default, hence the
			// negation.
			Entry.Value.Actor->FinishSpawning(Entry.Value.Transform, !Entry.Value.bPlaced);
		}
	}
}
