#include "Engine/UserInterfaceSettings.h"

UUserInterfaceSettings::UUserInterfaceSettings()
{
	CategoryName = TEXT("Engine");
	SectionName = TEXT("UI");
}
