#include "TalmerModule.h"

#include "Fronts/TalmerMenuFeatures.h"
#include "Loading/TalmerLoadingWidgetSource.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerMenuWidgetSource.h"
#include "Modules/ModuleManager.h"
#include "Settings/Values/TalmerSettingsWidgetSource.h"
#include "Style/TalmerIcons.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

DEFINE_LOG_CATEGORY(LogTalmer);

IMPLEMENT_MODULE(FTalmerModule, Talmer)

void FTalmerModule::StartupModule()
{
	// The project settings are read here for the first time, so their default object is made now,
	// with the project's configured values.
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	TalmerText::RegisterBuiltInTable(Settings ? Settings->bRegisterBuiltInTranslations : true);
	// Before any local player exists, so every menu finds its features from its first frame.
	FTalmerMenuFeatures::Register();

	// The widgets stand below the menu, the settings and the loading screen: those answer what
	// widgets ask of them through the sources they register, before any widget is made.
	TalmerMenuWidgetSource::Register();
	TalmerSettingsWidgetSource::Register();
	TalmerLoadingWidgetSource::Register();
}

void FTalmerModule::ShutdownModule()
{
	// A menu still alive here (a player the engine never took down) must not leave the UI calling
	// into the code of a plugin that is gone.
	UTalmerMenuSubsystem::ReleaseInputProcessor();

	// The string table and its translations stay registered for the life of the process: texts
	// made from them may still be shown while the engine winds down.

	// The drawn icons were kept from the collector only for as long as the plugin runs.
	TalmerUI::ReleaseIconTextures();
}
