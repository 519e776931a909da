/*
 * Works out where a settings object is filed: the container follows its class's config name, while
 * category and section use their own fields, falling back to Game and the class's name.
 */
#include "Engine/DeveloperSettings.h"

#include "UObject/Class.h"

FName UDeveloperSettings::GetContainerName() const
{
	const FName ConfigName = GetClass() ? GetClass()->ClassConfigName : FName();
	if (ConfigName == FName(TEXT("EditorSettings")) || ConfigName == FName(TEXT("EditorPerProjectUserSettings")) || ConfigName == FName(TEXT("Editor")))
	{
		return FName(TEXT("Editor"));
	}
	return FName(TEXT("Project"));
}

FName UDeveloperSettings::GetCategoryName() const
{
	return CategoryName.IsNone() ? FName(TEXT("Game")) : CategoryName;
}

FName UDeveloperSettings::GetSectionName() const
{
	return SectionName.IsNone() && GetClass() ? GetClass()->GetFName() : SectionName;
}
