/*
 * Feeds damaged save slots and settings files to the loaders and checks both the fallback and the
 * log. The cases form a table: each action causes one kind of damage and checks what was loaded,
 * then the shared loop reads the captured log and requires a single warning that contains the
 * expected text. The fixture supplies the two starting points, settings read from a given ini text
 * and a valid save record to spoil.
 */
#include "GameFramework/GameUserSettings.h"
#include "Kismet/GameplayStatics.h"
#include "Logging/LogMacros.h"
#include "MediaTestSupport.h"
#include "MediaTestTypes.h"
#include "Templates/Casts.h"

#include <functional>

namespace
{
	class FDamageWarningTest : public FMediaTestBase
	{
	public:
		// Boots over a user GameUserSettings.ini with these lines and loads the settings from it.
		UGameUserSettings* LoadSettingsFrom(const FString& Lines)
		{
			FTestEngineOptions Options;
			Options.UserIni.Add(TEXT("GameUserSettings"), TEXT("[/Script/Engine.GameUserSettings]\n") + Lines);
			Reboot(Options);
			FDisplayModel::Get().ResetForTests();
			UGameUserSettings* Settings = NewObject<UGameUserSettings>();
			Settings->LoadSettings(true);
			return Settings;
		}

		// Serialises a save with a score of 42, which a case can check after adding damage.
		TArray<uint8> GoodRecord()
		{
			UMediaTestSave* Save = Cast<UMediaTestSave>(UGameplayStatics::CreateSaveGameObject(UMediaTestSave::StaticClass()));
			Save->Score = 42;
			TArray<uint8> Bytes;
			UGameplayStatics::SaveGameToMemory(Save, Bytes);
			return Bytes;
		}
	};

	struct FDamageCase
	{
		const char* Name;
		// Receives the fixture, as the lambdas in the table are made without access to its
		// helpers.
		std::function<void(FDamageWarningTest&)> Damage;
		const TCHAR* Expected;
	};
}

// Damage the game absorbs and goes on from still says so, once, in the log.
TEST_F(FDamageWarningTest, EachAbsorbedDamageIsWarnedOnce)
{
	// Declared outside the table because the case that uses it captures it by reference.
	const std::string LongValue(70000, 'x');
	const FDamageCase Cases[] = {
		{"slot without a header",
		 [](FDamageWarningTest&)
		 {
			 // The length 13 covers the text without its terminating zero.
			 const TArray<uint8> Text((const uint8*)"[Values]\nA=1\n", 13);
			 UGameplayStatics::SaveDataToSlot(Text, TEXT("Damaged"), 0);
			 EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Damaged"), 0), nullptr);
		 },
		 TEXT("not a save-game record")},
		{"empty slot file",
		 [](FDamageWarningTest&)
		 {
			 UGameplayStatics::SaveDataToSlot(TArray<uint8>(), TEXT("Empty"), 0);
			 EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Empty"), 0), nullptr);
		 },
		 TEXT("not a save-game record")},
		{"slot with trailing bytes",
		 [](FDamageWarningTest& Test)
		 {
			 TArray<uint8> Bytes = Test.GoodRecord();
			 // The extra bytes follow a whole record, so loading still succeeds and the warning
			 // names their number.
			 Bytes.Append({1, 2, 3});
			 UGameplayStatics::SaveDataToSlot(Bytes, TEXT("Trailing"), 0);
			 UMediaTestSave* Loaded = Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromSlot(TEXT("Trailing"), 0));
			 ASSERT_NE(Loaded, nullptr);
			 EXPECT_EQ(Loaded->Score, 42);
		 },
		 TEXT("3 bytes that are not part of it")},
		{"ini line over the length limit",
		 [&LongValue](FDamageWarningTest& Test)
		 {
			 UGameUserSettings* Settings = Test.LoadSettingsFrom(FString::Printf(TEXT("Version=%u\nPlayerNote=%s\nbUseVSync=True\n"), UGameUserSettings::CurrentVersion, *FString(LongValue)));
			 EXPECT_TRUE(Settings->IsVSyncEnabled());
		 },
		 TEXT("GameUserSettings.ini line 3")},
		{"settings version that is not a number",
		 [](FDamageWarningTest& Test)
		 {
			 // With no usable version the other values are dropped too, so VSync stays off.
			 UGameUserSettings* Settings = Test.LoadSettingsFrom(TEXT("Version=five\nbUseVSync=True\n"));
			 EXPECT_FALSE(Settings->IsVSyncEnabled());
		 },
		 TEXT("Version 'five' is not a number")},
		{"width out of range with a usable height",
		 [](FDamageWarningTest& Test)
		 {
			 // Width and height are judged as a pair: the valid 1200 is not kept beside a width of
			 // 0.
			 UGameUserSettings* Settings = Test.LoadSettingsFrom(FString::Printf(TEXT("Version=%u\nResolutionSizeX=0\nResolutionSizeY=1200\n"), UGameUserSettings::CurrentVersion));
			 EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1920, 1080));
		 },
		 TEXT("resolution 0x1200 is out of range")},
	};
	for (const FDamageCase& Case : Cases)
	{
		// Clears lines left by the previous case, so the count below belongs to this one.
		FLogSink::ResetCaptured();
		Case.Damage(*this);
		TArray<FString> Warnings;
		for (const FString& Line : FLogSink::GetCapturedLines())
		{
			if (Line.Contains(TEXT(": Warning: ")))
			{
				Warnings.Add(Line);
			}
		}
		// Stops the test when there is no warning, as the next line reads the first.
		ASSERT_EQ(Warnings.Num(), 1) << Case.Name << (Warnings.IsEmpty() ? std::string() : ": " + Warnings[0].ToUtf8());
		EXPECT_TRUE(Warnings[0].Contains(Case.Expected)) << Case.Name << ": " << Warnings[0].ToUtf8();
	}
}
