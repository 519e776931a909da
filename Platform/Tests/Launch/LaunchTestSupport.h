#pragma once

#include "Brushes/SlateColorBrush.h"
#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Misc/FileHelper.h"
#include "Widgets/Layout/SBorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A project of its own for one test, removed afterwards: the launch loop reads its config and
// writes its screenshots there.
class FLaunchTestProject
{
public:
	FLaunchTestProject()
	{
		char Template[] = "/tmp/TalmerLaunchTestXXXXXX";
		if (mkdtemp(Template))
		{
			Root = Template;
			std::filesystem::create_directories(Root + "/Config");
		}
	}
	~FLaunchTestProject()
	{
		if (!Root.empty())
		{
			std::error_code Error;
			std::filesystem::remove_all(Root, Error);
		}
	}

	bool IsValid() const { return !Root.empty(); }
	FString GetDir() const { return FString(Root.c_str()) + TEXT("/"); }
	void WriteFile(const FString& RelativePath, const FString& Text) const
	{
		FFileHelper::SaveStringToFile(Text, *(GetDir() + RelativePath), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	}

private:
	std::string Root;
};

// A solid, focusable panel that notes the keys and characters it is given while it has focus.
class SLaunchKeyProbe : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SLaunchKeyProbe)
	{
	}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		ChildSlot[SNew(SBorder).BorderImage(&Brush)];
	}

	// The colour the panel fills its area with (sRGB of the linear colour below).
	static FLinearColor GetFillColor() { return FLinearColor(1.0f, 0.5f, 0.0f, 1.0f); }

	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
	{
		Keys.Add(InKeyEvent.GetKey());
		return FReply::Handled();
	}
	FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override
	{
		Characters.Add(InCharacterEvent.GetCharacter());
		return FReply::Handled();
	}

	TArray<FKey> Keys;
	TArray<TCHAR> Characters;

private:
	FSlateColorBrush Brush{GetFillColor()};
};
