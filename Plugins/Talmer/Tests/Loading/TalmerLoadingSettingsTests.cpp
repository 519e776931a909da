// The loading settings: the asset the project names (or the class defaults) and the map lookup.
#include "GameTestEngine.h"
#include "Loading/TalmerLoadingSettings.h"
#include "TalmerProjectSettings.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

class FTalmerLoadingSettingsTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& InOutOptions) override
	{
		// With a map, so the content folders are mounted.
		InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	// DA_Slow carries 2.5 and 4 where the class defaults are 6 and 1.5, so a single value tells
	// which object a test got. DA_NotLoading is a loadable asset of another class, for the
	// fallback on a wrong type.
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		InOutOptions.ProjectFiles.Add(TEXT("Content/Loading/DA_Slow.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerLoadingSettings\nTipInterval=2.5\nMinimumDisplayTime=4\n"));
		InOutOptions.ProjectFiles.Add(TEXT("Content/Loading/DA_NotLoading.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerMenuLayout\n"));
	}

	// Writes into the class default object of the project settings, so nothing has to be saved or
	// reloaded before the next Get() sees the new path.
	static void PointAt(const TCHAR* Path)
	{
		GetMutableDefault<UTalmerProjectSettings>()->LoadingSettings = TSoftObjectPtr<UTalmerLoadingSettings>(FSoftObjectPath(Path));
	}
};

TEST_F(FTalmerLoadingSettingsTest, TheProjectsAssetIsUsedAndAnythingElseGivesTheDefaults)
{
	const UTalmerLoadingSettings* Defaults = GetDefault<UTalmerLoadingSettings>();
	// These numbers are pinned first because the fallback cases below recognise the defaults by
	// their tip interval of 6.
	EXPECT_FLOAT_EQ(Defaults->MinimumDisplayTime, 1.5f);
	EXPECT_FLOAT_EQ(Defaults->TipInterval, 6.f);
	EXPECT_FLOAT_EQ(Defaults->MaxWaitTime, 60.f);
	EXPECT_TRUE(Defaults->bShowOnAnyTravel);
	EXPECT_FALSE(Defaults->bPressAnyKeyToContinue);

	struct FCase
	{
		const TCHAR* Path;
		float ExpectedTipInterval;
	};
	// Changed at run time, the setting counts from the next call.
	const FCase Cases[] = {
		{TEXT("/Game/Loading/DA_Slow.DA_Slow"), 2.5f},
		{TEXT(""), 6.f},
		{TEXT("/Game/Loading/DA_Missing.DA_Missing"), 6.f},
		{TEXT("/Game/Loading/DA_NotLoading.DA_NotLoading"), 6.f},
		{TEXT("/Game/Loading/DA_Slow.DA_Slow"), 2.5f},
	};
	// The order matters: DA_Slow comes back after three fallbacks, which shows that a failed
	// lookup is not remembered for a later path.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Path));
		PointAt(Case.Path);
		const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
		ASSERT_NE(Settings, nullptr);
		EXPECT_FLOAT_EQ(Settings->TipInterval, Case.ExpectedTipInterval);
		EXPECT_EQ(UTalmerLoadingSettings::Get(), Settings) << "the same object on the next call";
	}
	// The asset in use outlives a collection.
	CollectGarbage();
	// The last case left the path on DA_Slow, so 4 proves its asset is still the one in use; the
	// defaults would give 1.5.
	EXPECT_FLOAT_EQ(UTalmerLoadingSettings::Get()->MinimumDisplayTime, 4.f);
}

TEST_F(FTalmerLoadingSettingsTest, FindMapInfoMatchesTheFirstEntryByPackageNameOnly)
{
	UTalmerLoadingSettings* Settings = NewObject<UTalmerLoadingSettings>(GetTransientPackage());
	auto Entry = [](const TCHAR* Map, const TCHAR* Name)
	{
		FTalmerMapInfo Info;
		Info.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(Map));
		Info.DisplayName = FText::FromString(Name);
		return Info;
	};
	// The unset entry stands first, so an empty level name would find it if unset maps could
	// match. The two Tower entries differ in case alone, so list order has to decide between them.
	Settings->Maps = {Entry(TEXT(""), TEXT("unset")), Entry(TEXT("/Game/Maps/Tower.Tower"), TEXT("first")), Entry(TEXT("/game/maps/tower.Tower"), TEXT("second")),
					  Entry(TEXT("/Game/Maps/Cellar.Cellar"), TEXT("cellar"))};
	struct FCase
	{
		const TCHAR* Level;
		const TCHAR* Expected;
	};
	// Case is ignored, but the whole package name must match: a short name, an object path and a
	// mere prefix such as /Game/Maps/Tow all find nothing.
	const FCase Cases[] = {
		{TEXT("/Game/Maps/Tower"), TEXT("first")},
		{TEXT("/GAME/MAPS/TOWER"), TEXT("first")},
		{TEXT("/Game/Maps/Cellar"), TEXT("cellar")},
		{TEXT("Tower"), nullptr},
		{TEXT("/Game/Maps/Tower.Tower"), nullptr},
		{TEXT("/Game/Maps/Tow"), nullptr},
		{TEXT(""), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Level));
		const FTalmerMapInfo* Info = Settings->FindMapInfo(Case.Level);
		if (!Case.Expected)
		{
			EXPECT_EQ(Info, nullptr);
			continue;
		}
		ASSERT_NE(Info, nullptr);
		EXPECT_EQ(Info->DisplayName.ToString(), Case.Expected);
	}
}
