/*
 * Normalizes text into an asset path plus an optional sub-object path, and turns that pair back
 * into live objects. SetPath does the parsing, and its results feed ToString, whose text is the
 * key for the in-memory search. Loading tries that search first and calls the registered loader
 * only on a miss. Soft pointers put a cached object in front of both steps and refill it from the
 * path.
 */
#include "UObject/SoftObjectPath.h"

#include "ObjectInternals.h"
#include "Templates/Casts.h"
#include "UObject/SoftObjectPtr.h"

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object != nullptr)
	{
		SetPath(Object->GetPathName());
	}
}

// The members are assigned only at the end, so text that fails a check leaves the path reset
// rather than keeping its former value.
void FSoftObjectPath::SetPath(const FString& InPath)
{
	Reset();
	FString Path = InPath.TrimStartAndEnd();
	// Strips a class prefix and its quotes: Class'/Game/A.A' has the quote at 5 and length 16, so
	// Mid(6, 9) leaves /Game/A.A.
	int32 Quote = INDEX_NONE;
	if (Path.FindChar(TEXT('\''), Quote) && Path.Len() > Quote + 1 && Path.EndsWith(TEXT("'")))
	{
		Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
	}
	Path = Path.TrimQuotes().TrimStartAndEnd();
	if (Path.IsEmpty() || Path == TEXT("None") || !Path.StartsWith(TEXT("/")) || Path.StartsWith(TEXT("//")))
	{
		return;
	}
	for (int32 I = 0; I < Path.Len(); ++I)
	{
		if (FChar::IsWhitespace(Path[I]) || Path[I] == TEXT('"') || Path[I] == TEXT('\''))
		{
			return;
		}
	}
	FString Asset = Path;
	FString Sub;
	int32 Dot = INDEX_NONE;
	if (Path.FindChar(TEXT('.'), Dot))
	{
		// Searching from the dot splits /Game/M.M:Level.Actor into /Game/M.M and Level.Actor.
		int32 Colon = Path.Find(TEXT(":"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Dot);
		if (Colon != INDEX_NONE)
		{
			Asset = Path.Left(Colon);
			Sub = Path.Mid(Colon + 1);
		}
	}
	else
	{
		// A bare package path names the asset after its last segment: /Game/Town becomes
		// /Game/Town.Town.
		int32 Slash = INDEX_NONE;
		Path.FindLastChar(TEXT('/'), Slash);
		const FString Last = Path.Mid(Slash + 1);
		if (Last.IsEmpty())
		{
			return;
		}
		Asset = Path + TEXT(".") + Last;
	}
	if (Asset.EndsWith(TEXT(".")) || Asset.Contains(TEXT("//")))
	{
		return;
	}
	AssetPath = Asset;
	SubPathString = Sub;
}

FString FSoftObjectPath::ToString() const
{
	return SubPathString.IsEmpty() ? AssetPath : AssetPath + TEXT(":") + SubPathString;
}

FString FSoftObjectPath::GetLongPackageName() const
{
	int32 Dot = INDEX_NONE;
	return AssetPath.FindChar(TEXT('.'), Dot) ? AssetPath.Left(Dot) : AssetPath;
}

FString FSoftObjectPath::GetAssetName() const
{
	int32 Dot = INDEX_NONE;
	return AssetPath.FindChar(TEXT('.'), Dot) ? AssetPath.Mid(Dot + 1) : FString();
}

UObject* FSoftObjectPath::ResolveObject() const
{
	if (IsNull())
	{
		return nullptr;
	}
	return StaticFindObject(nullptr, nullptr, *ToString());
}

UObject* FSoftObjectPath::TryLoad() const
{
	if (IsNull())
	{
		return nullptr;
	}
	if (UObject* Found = ResolveObject())
	{
		return Found;
	}
	const TFunction<UObject*(const FSoftObjectPath&)>& Loader = GetSoftObjectLoader();
	if (!Loader)
	{
		return nullptr;
	}
	UObject* Loaded = Loader(*this);
	// A loaded object that is already pending kill counts as a failed load.
	return (Loaded && Loaded->IsValidLowLevel() && !Loaded->IsPendingKill()) ? Loaded : nullptr;
}

FSoftClassPath::FSoftClassPath(const UClass* Class)
	: FSoftObjectPath(static_cast<const UObject*>(Class))
{
}

UClass* FSoftClassPath::ResolveClass() const
{
	return Cast<UClass>(ResolveObject());
}

UClass* FSoftClassPath::TryLoadClass(const UClass* RequiredBase) const
{
	UClass* Class = Cast<UClass>(TryLoad());
	return (Class && (RequiredBase == nullptr || Class->IsChildOf(RequiredBase))) ? Class : nullptr;
}

UObject* FSoftObjectPtr::Get() const
{
	if (UObject* Object = Cached.Get())
	{
		return Object;
	}
	UObject* Object = Path.ResolveObject();
	// A miss stores null, so the next call searches again.
	Cached = Object;
	return Object;
}

UObject* FSoftObjectPtr::LoadSynchronous() const
{
	if (UObject* Object = Get())
	{
		return Object;
	}
	UObject* Object = Path.TryLoad();
	Cached = Object;
	return Object;
}

bool TalmerSoftPtr::IsObjectOfClass(const UObject* Object, const UClass* Class)
{
	return Object && Object->IsA(Class);
}
