#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "DeveloperSettings.generated.h"

// Base of the settings objects a project or plugin exposes (UCLASS(config=Game, defaultconfig)).
// Their class default object is filled from the ini when it is made, so GetDefault<T>() reads the
// configured values; the names below say where a settings editor would list them.
UCLASS(Abstract)
class UDeveloperSettings : public UObject
{
	GENERATED_BODY()

public:
	// "Editor" for classes kept in the editor's ini files, else "Project".
	virtual FName GetContainerName() const;
	// CategoryName when set, else "Game".
	virtual FName GetCategoryName() const;
	// SectionName when set, else the class name without its prefix.
	virtual FName GetSectionName() const;

protected:
	FName CategoryName;
	FName SectionName;
};
