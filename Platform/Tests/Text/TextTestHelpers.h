#pragma once

#include "HAL/PlatformMisc.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/Text.h"
#include "Internationalization/TextLocalizationManager.h"

#include <gtest/gtest.h>
#include <string>

// Texts are compared by their UTF-8 form: exact (FString's == ignores case) and readable on failure.
inline std::string Shown(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// Every test starts in English whatever the machine's locale is, and leaves no translation,
// string table or culture behind for the next one.
class FTextTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en"))); }
	void TearDown() override
	{
		FStringTableRegistry::Get().ResetForTests();
		FTextLocalizationManager::Get().ResetForTests();
		FInternationalization::Get().ResetForTests();
		FPlatformMisc::SetDefaultLocaleOverride(FString());
	}

	static void SwitchTo(const TCHAR* Culture) { ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Culture)); }
};
