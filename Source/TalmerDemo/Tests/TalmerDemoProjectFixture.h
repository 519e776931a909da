#pragma once

#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "Menu/TalmerMenu.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UITestHelpers.h"

#include <filesystem>
#include <gtest/gtest.h>

// The demo project as it ships: its own Config and Content folders, booted into its default map (the plugin's
// menu level) on a 1920 x 1080 screen, the pointer out of the way.
class FTalmerDemoProjectTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		for (const TCHAR* Branch : {TEXT("Engine"), TEXT("Game"), TEXT("Input")})
		{
			FString Text;
			const FString File = FPaths::Combine(FString(TEXT(TALMER_PROJECT_DIR)), TEXT("Config"), FString(TEXT("Default")) + Branch + TEXT(".ini"));
			ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *File)) << TCHAR_TO_UTF8(*File);
			Options.ProjectIni.Add(Branch, Text);
		}
		Options.ProjectName = TEXT("TalmerDemo");
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		// The project's own content (its style, music, menus and intro) beside its config; sounds
		// are binary, so they are copied rather than written as text.
		std::error_code Error;
		const std::filesystem::path From = std::filesystem::path(TALMER_PROJECT_DIR) / "Content";
		const std::filesystem::path To = std::filesystem::path(FTestEngine::Get().GetProjectDir().ToUtf8()) / "Content";
		std::filesystem::copy(From, To, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, Error);
		ASSERT_FALSE(Error) << Error.message();
		Options.Map = TEXT("default");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		FUITestHelpers::MoveMouseTo(FVector2D(1915.f, 1075.f));
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);
		TickSeconds(1.0);
	}

	UTalmerMenuSubsystem* Menu = nullptr;
};
