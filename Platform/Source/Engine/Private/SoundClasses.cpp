/*
 * Links sound classes into a tree, works out a class's volume with its ancestors' counted in, and
 * supplies audio settings with fallbacks. AddChildClass keeps ParentClass and ChildClasses in step
 * and uses IsChildOfClass to refuse rings. A sound without its own class takes the default one
 * from UAudioSettings, which may be null.
 */
#include "Sound/AudioSettings.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Templates/Casts.h"

bool USoundClass::AddChildClass(USoundClass* Child)
{
	// IsChildOfClass counts a class as its own child, so this refuses adding a class to itself as
	// well as adding one of its ancestors.
	if (Child == nullptr || IsChildOfClass(Child))
	{
		return false;
	}
	if (USoundClass* OldParent = Child->ParentClass)
	{
		OldParent->ChildClasses.Remove(Child);
	}
	Child->ParentClass = this;
	ChildClasses.AddUnique(Child);
	return true;
}

bool USoundClass::IsChildOfClass(const USoundClass* Ancestor) const
{
	// Bounded walk: a hand-edited asset may link classes in a ring.
	const USoundClass* Current = this;
	for (int32 Depth = 0; Current != nullptr && Depth < 256; ++Depth)
	{
		if (Current == Ancestor)
		{
			return true;
		}
		Current = Current->ParentClass;
	}
	return false;
}

void USoundClass::PostLoad()
{
	Super::PostLoad();
	if (USoundClass* Parent = ParentClass)
	{
		if (!Parent->IsChildOfClass(this))
		{
			Parent->ChildClasses.AddUnique(this);
		}
		else
		{
			ParentClass = nullptr;
		}
	}
	// The list is rebuilt through AddChildClass, which drops null and ring-making entries and sets
	// each kept child's parent. A copy is walked because those calls change ChildClasses.
	TArray<TObjectPtr<USoundClass>> Children = ChildClasses;
	ChildClasses.Empty();
	for (USoundClass* Child : Children)
	{
		AddChildClass(Child);
	}
}

float USoundClass::GetHierarchicalVolume() const
{
	float Result = 1.0f;
	const USoundClass* Current = this;
	for (int32 Depth = 0; Current != nullptr && Depth < 256; ++Depth)
	{
		// Volumes multiply up the chain: 0.5 under a parent at 0.8 gives 0.4.
		Result *= Current->Properties.Volume;
		Current = Current->ParentClass;
	}
	return Result;
}

USoundClass* USoundBase::GetSoundClass() const
{
	if (SoundClassObject)
	{
		return SoundClassObject;
	}
	return GetDefault<UAudioSettings>()->GetDefaultSoundClass();
}

UAudioSettings::UAudioSettings()
{
	CategoryName = TEXT("Engine");
	SectionName = TEXT("Audio");
	FAudioQualitySettings DefaultLevel;
	DefaultLevel.DisplayName = FText::FromString(TEXT("Default"));
	QualityLevels.Add(DefaultLevel);
}

const FAudioQualitySettings& UAudioSettings::GetQualityLevelSettings(int32 QualityLevel) const
{
	static const FAudioQualitySettings Fallback;
	if (QualityLevels.Num() == 0)
	{
		return Fallback;
	}
	// An index out of range takes the nearest level: with three levels, 7 gives the one at index
	// 2.
	return QualityLevels[FMath::Clamp(QualityLevel, 0, QualityLevels.Num() - 1)];
}

USoundClass* UAudioSettings::GetDefaultSoundClass() const
{
	if (DefaultSoundClassName.IsNull())
	{
		return nullptr;
	}
	return Cast<USoundClass>(DefaultSoundClassName.TryLoad());
}
