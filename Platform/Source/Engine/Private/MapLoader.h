#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class UPackage;

class UObject;
class UWorld;

// What a map file lists, read before the old world is torn down so a broken file leaves it be.
//
// A map is ini text:
//   [GameMode]                      the map's game mode (the world settings' DefaultGameMode)
//   Class=/Script/Engine.GameModeBase
//   +DefaultPawnClass=/Script/Talmer.TalmerExampleCharacter   alternatives: the first that
//   +DefaultPawnClass=/Script/Engine.Character                  imports is used
//   [Actor Floor]                   one section per actor, in spawn order
//   Class=/Script/Engine.Actor
//   Location=(X=0,Y=0,Z=0)   Rotation=(Pitch=0,Yaw=90,Roll=0)   Scale=(X=1,Y=1,Z=1)
//   Tags=("Floor")                  any other key is a reflected property of the actor
//   [Component Floor.Mesh]          a component of that actor: Class=, AttachTo=<component>,
//   Class=/Script/Engine.SceneComponent   and its properties
//   [StreamingLevel Cellar]         a level streamed in beside this one (ULevelStreaming):
//   PackageNameToLoad=/Game/Maps/Cellar   bShouldBeLoaded=True   bShouldBeVisible=True
// Actors and components of classes that do not exist are skipped with a warning.
struct FMapSection
{
	FString Kind;
	FString Name;
	TArray<TPair<FName, TArray<FString>>> Lines;

	const TArray<FString>* Find(const TCHAR* Key) const;
	FString GetFirst(const TCHAR* Key) const;
};

struct FMapContent
{
	FString Filename;
	TArray<FMapSection> Sections;
};

struct FMapLoader
{
	static bool ReadMapFile(const FString& Filename, FMapContent& OutMap, FString& OutError);
	static bool ParseMapText(const FString& Text, FMapContent& OutMap);
	// Spawns the actors (deferred, properties applied, then finished) into a world that has not
	// begun play, and records the game mode override.
	static void PopulateWorld(UWorld* World, const FMapContent& Map);
	// A map that a background load read and whose package is still in memory (kept alive by a
	// reference): its content as read then, and the package. Defined with the package loading.
	static bool FindResidentMap(const FString& PackageName, FMapContent& OutMap, TWeakObjectPtr<UPackage>& OutPackage);
};

// Sets reflected properties from text lines: a key with several values takes the first that
// imports, except for arrays, whose several values are the elements. Unknown keys and values
// that do not import are reported as warnings naming Context.
void TalmerApplyPropertyLines(UObject* Object, const TArray<TPair<FName, TArray<FString>>>& Lines, const FString& Context);
