// The setting model: formats, stepping, shown values, preview pictures and script overrides, on the
// general rows (value, native, header) that need nothing of the engine but the settings.
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "GameTestEngine.h"
#include "Settings/KeyBinding/TalmerResetBindingsSetting.h"
#include "Settings/Rows/TalmerHeaderSetting.h"
#include "Settings/Rows/TalmerNativeSetting.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerSettingsTestListener.h"
#include "Text/TalmerText.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	std::string Utf8(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}

	// A texture that a soft path finds in memory, as a loaded asset would be.
	UTexture2D* MakeTexture(const TCHAR* PackageName, const TCHAR* Name)
	{
		UTexture2D* Texture = NewObject<UTexture2D>(CreatePackage(PackageName), FName(Name));
		Texture->AddToRoot();
		return Texture;
	}

	TSoftObjectPtr<UTexture2D> SoftTexture(const TCHAR* Path)
	{
		return TSoftObjectPtr<UTexture2D>(FSoftObjectPath(Path));
	}
}

class FTalmerSettingModelTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
	}

	UTalmerSetting_Value* MakeValueRow(FName Id, ETalmerSettingType Type, float Min = 0.f, float Max = 1.f, float Step = 0.05f)
	{
		UTalmerSetting_Value* Row = NewObject<UTalmerSetting_Value>();
		Row->AddToRoot();
		Row->Id = Id;
		Row->Type = Type;
		Row->Min = Min;
		Row->Max = Max;
		Row->StepSize = Step;
		Row->SetContext(Settings, GetPlayerController());
		return Row;
	}

	UTalmerSettingsSubsystem* Settings = nullptr;
};

TEST_F(FTalmerSettingModelTest, FormatValueWritesEachFormat)
{
	struct FCase
	{
		float Value;
		ETalmerValueFormat Format;
		const char* Expected;
	};
	const FCase Cases[] = {
		{0.5f, ETalmerValueFormat::Percent, "50%"},
		{1.f, ETalmerValueFormat::Percent, "100%"},
		{0.f, ETalmerValueFormat::Percent, "0%"},
		{0.754f, ETalmerValueFormat::Percent, "75%"},
		{89.5f, ETalmerValueFormat::Number, "90"},
		{-0.5f, ETalmerValueFormat::Number, "0"},
		{1234.4f, ETalmerValueFormat::Number, "1,234"},
		{1.f, ETalmerValueFormat::Decimal, "1.0"},
		{2.96f, ETalmerValueFormat::Decimal, "3.0"},
		{0.14f, ETalmerValueFormat::Decimal, "0.1"},
		{90.f, ETalmerValueFormat::Degrees, "90°"},
		{89.5f, ETalmerValueFormat::Degrees, "90°"},
		{70.4f, ETalmerValueFormat::Degrees, "70°"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(TalmerText::FormatValue(Case.Value, Case.Format)), Case.Expected) << Case.Value << " format " << (int32)Case.Format;
	}
	// Rows write their numbers through it: the base as a percentage, a value row in its format.
	UTalmerSetting_Value* FieldOfView = MakeValueRow(TalmerSettingIds::GameFieldOfView, ETalmerSettingType::Slider, 70.f, 110.f, 1.f);
	FieldOfView->Format = ETalmerValueFormat::Degrees;
	FieldOfView->DefaultValue = 90.f;
	EXPECT_EQ(Utf8(FieldOfView->FormatNumber(FieldOfView->GetNumber())), "90°");
	EXPECT_EQ(Utf8(NewObject<UTalmerSetting_Header>()->FormatNumber(0.25f)), "25%");
}

TEST_F(FTalmerSettingModelTest, ChoiceStepsWrapAroundByATrueModulo)
{
	struct FCase
	{
		float Stored;
		int32 Direction;
		float Expected;
	};
	// Three options. Steps larger than the option count, either way, still land on an option; a
	// negative stored index counts as 0, one past the end wraps like any other.
	const FCase Cases[] = {
		{0.f, -1, 2.f},
		{2.f, +1, 0.f},
		{1.f, +1, 2.f},
		{-3.f, +1, 1.f},
		{-3.f, -1, 2.f},
		{0.f, +4, 1.f},
		{0.f, -4, 2.f},
		{2.f, -7, 1.f},
		{1.f, +3, 1.f},
		{7.f, +1, 2.f},
	};
	UTalmerSetting_Value* Row = MakeValueRow(TEXT("My.Choice"), ETalmerSettingType::Choice);
	Row->Options = {FText::FromString(TEXT("A")), FText::FromString(TEXT("B")), FText::FromString(TEXT("C"))};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(Row->Id, Case.Stored);
		Row->StepValue(Case.Direction);
		EXPECT_FLOAT_EQ(Settings->GetValue(Row->Id, -100.f), Case.Expected) << Case.Stored << " by " << Case.Direction;
	}

	// A choice without options of its own offers Off and On and stores 0 or 1.
	UTalmerSetting_Value* OffOn = MakeValueRow(TEXT("My.OffOn"), ETalmerSettingType::Choice);
	ASSERT_EQ(OffOn->GetOptions().Num(), 2);
	EXPECT_EQ(Utf8(OffOn->GetOptions()[0]), "Off");
	EXPECT_EQ(Utf8(OffOn->GetOptions()[1]), "On");
	OffOn->StepValue(-1);
	EXPECT_FLOAT_EQ(Settings->GetValue(OffOn->Id, -1.f), 1.f);
	OffOn->StepValue(+1);
	EXPECT_FLOAT_EQ(Settings->GetValue(OffOn->Id, -1.f), 0.f);

	// A choice with no options at all does not step.
	UTalmerSetting_Native* Empty = NewObject<UTalmerSetting_Native>();
	int32 Sets = 0;
	Empty->SetIndexFunc = [&Sets](int32)
	{ ++Sets; };
	Empty->StepValue(+1);
	EXPECT_EQ(Sets, 0);
}

TEST_F(FTalmerSettingModelTest, TogglesFlipAndSlidersSnapToTheNearestStep)
{
	UTalmerSetting_Value* Toggle = MakeValueRow(TEXT("My.Toggle"), ETalmerSettingType::Toggle);
	const struct
	{
		float Stored;
		int32 Direction;
		float Expected;
	} ToggleCases[] = {{0.f, -1, 1.f}, {1.f, -1, 0.f}, {0.f, +1, 1.f}, {1.f, +5, 0.f}, {2.f, +1, 0.f}};
	for (const auto& Case : ToggleCases)
	{
		Settings->SetValue(Toggle->Id, Case.Stored);
		Toggle->StepValue(Case.Direction);
		EXPECT_FLOAT_EQ(Settings->GetValue(Toggle->Id, -1.f), Case.Expected) << Case.Stored << " by " << Case.Direction;
	}

	struct FSliderCase
	{
		float Min, Max, Step;
		float Stored;
		int32 Direction;
		float Expected;
	};
	const FSliderCase SliderCases[] = {
		{0.f, 1.f, 0.05f, 0.52f, +1, 0.55f}, // 0.52 counts as step 10
		{0.f, 1.f, 0.05f, 1.f, +1, 1.f},
		{0.f, 1.f, 0.05f, 0.f, -1, 0.f},
		{0.f, 1.f, 0.05f, 0.5f, -1, 0.45f},
		{0.f, 1.f, 0.05f, 1.2f, -1, 1.f},  // far above the range: snapped, then held at Max
		{0.f, 1.f, 0.05f, -0.3f, +1, 0.f}, // below it: held at Min
		{70.f, 110.f, 1.f, 90.f, +1, 91.f},
		{70.f, 110.f, 1.f, 89.6f, +1, 91.f},
		{70.f, 110.f, 1.f, 110.f, +1, 110.f},
		{70.f, 110.f, 1.f, 70.f, -1, 70.f},
		{0.75f, 1.5f, 0.05f, 1.f, +1, 1.05f},
		// Without a step there is nothing to move by: the value stays.
		{0.f, 1.f, 0.f, 0.37f, +1, 0.37f},
		{0.f, 1.f, -1.f, 0.37f, -1, 0.37f},
	};
	for (const FSliderCase& Case : SliderCases)
	{
		UTalmerSetting_Value* Slider = MakeValueRow(TEXT("My.Slider"), ETalmerSettingType::Slider, Case.Min, Case.Max, Case.Step);
		Settings->SetValue(Slider->Id, Case.Stored);
		Slider->StepValue(Case.Direction);
		EXPECT_NEAR(Settings->GetValue(Slider->Id, -1.f), Case.Expected, 1e-4f) << Case.Stored << " by " << Case.Direction << " step " << Case.Step;
	}

	// A row that is not editable, and kinds without a value, do not change when stepped.
	UTalmerSetting_Native* Locked = NewObject<UTalmerSetting_Native>();
	int32 Index = 0;
	Locked->GetOptionsFunc = []
	{ return TArray<FText>{FText::FromString(TEXT("A")), FText::FromString(TEXT("B"))}; };
	Locked->GetIndexFunc = [&Index]
	{ return Index; };
	Locked->SetIndexFunc = [&Index](int32 In)
	{ Index = In; };
	Locked->IsEditableFunc = []
	{ return false; };
	EXPECT_FALSE(Locked->IsEditable());
	Locked->StepValue(+1);
	EXPECT_EQ(Index, 0);
	Locked->IsEditableFunc = nullptr;
	Locked->StepValue(+1);
	EXPECT_EQ(Index, 1);
	Locked->Type = ETalmerSettingType::Action;
	Locked->StepValue(+1);
	EXPECT_EQ(Index, 1);
}

TEST_F(FTalmerSettingModelTest, ValueRowsReadAndWriteTheirIdThroughTheSettings)
{
	UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
	Listener->AddToRoot();
	Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);

	// Every change the row makes is reported to scripts with the number stored.
	UClass* ScriptClass = NewScriptClass(UTalmerSetting_Value::StaticClass(), TEXT("BP_ValueRow_C"));
	ASSERT_NE(ScriptClass, nullptr);
	TArray<float> Changes;
	SetScriptOverride(ScriptClass, TEXT("OnValueChanged"), &UTalmerSetting_Value::OnValueChanged, [&Changes](UObject*, float NewValue)
					  { Changes.Add(NewValue); });
	UTalmerSetting_Value* Row = NewObject<UTalmerSetting_Value>(GetTransientPackage(), ScriptClass);
	Row->AddToRoot();
	Row->Id = TEXT("My.Value");
	Row->Type = ETalmerSettingType::Choice;
	Row->DefaultValue = 0.3f;

	// Without a settings subsystem: the default is shown and changes are ignored.
	EXPECT_FLOAT_EQ(Row->GetNumber(), 0.3f);
	Row->SetIndex(2);
	Row->SetNumber(0.9f);
	Row->ResetToDefault();
	EXPECT_TRUE(Changes.IsEmpty());
	EXPECT_FALSE(Settings->HasValue(Row->Id));

	Row->SetContext(Settings, GetPlayerController());
	EXPECT_FLOAT_EQ(Row->GetNumber(), 0.3f);
	Row->SetIndex(2);
	EXPECT_FLOAT_EQ(Settings->GetValue(Row->Id, 0.f), 2.f);
	// Stored as given: nothing here clamps.
	Row->SetNumber(7.5f);
	EXPECT_FLOAT_EQ(Settings->GetValue(Row->Id, 0.f), 7.5f);
	Settings->SetValue(Row->Id, 1.5f);
	EXPECT_EQ(Row->GetIndex(), 2);
	Row->ResetToDefault();
	EXPECT_FLOAT_EQ(Settings->GetValue(Row->Id, 0.f), 0.3f);
	EXPECT_EQ(Changes, (TArray<float>{2.f, 7.5f, 0.3f}));
	EXPECT_EQ(Listener->Heard, (TArray<FName>{TEXT("My.Value"), TEXT("My.Value"), TEXT("My.Value"), TEXT("My.Value")}));

	// An id with a built-in default reads that default before the row's own.
	UTalmerSetting_Value* FieldOfView = MakeValueRow(TalmerSettingIds::GameFieldOfView, ETalmerSettingType::Slider, 70.f, 110.f, 1.f);
	FieldOfView->DefaultValue = 75.f;
	EXPECT_FLOAT_EQ(FieldOfView->GetNumber(), 90.f);
	// No built-in texts: a value row shows what the layout entered.
	EXPECT_TRUE(FieldOfView->GetLabel().IsEmpty());
	EXPECT_TRUE(FieldOfView->GetDescriptionText().IsEmpty());
	Listener->RemoveFromRoot();
}

TEST_F(FTalmerSettingModelTest, NativeRowsRunTheirFunctionsAndClampSliderRequests)
{
	UTalmerSetting_Native* Row = NewObject<UTalmerSetting_Native>();
	EXPECT_EQ(Row->GetSettingType(), ETalmerSettingType::Choice);
	EXPECT_TRUE(Row->GetOptions().IsEmpty());
	EXPECT_EQ(Row->GetIndex(), 0);
	EXPECT_FLOAT_EQ(Row->GetNumber(), 0.f);
	EXPECT_EQ(Utf8(Row->FormatNumber(2.5f)), "3");
	EXPECT_TRUE(Row->IsEditable());
	Row->SetIndex(3);
	Row->SetNumber(0.5f);
	// Label and description are exactly what was set, with no built-in fallback.
	EXPECT_TRUE(Row->GetLabel().IsEmpty());
	Row->DisplayName = FText::FromString(TEXT("Players"));
	EXPECT_EQ(Utf8(Row->GetLabel()), "Players");

	float Received = -1.f;
	Row->Type = ETalmerSettingType::Slider;
	Row->Min = 2.f;
	Row->Max = 16.f;
	Row->GetNumberFunc = [&Received]
	{ return Received; };
	Row->SetNumberFunc = [&Received](float Value)
	{ Received = Value; };
	Row->FormatNumberFunc = [](float Value)
	{ return FText::FromString(FString::Printf(TEXT("%d players"), (int32)Value)); };
	Row->SetNumber(20.f);
	EXPECT_FLOAT_EQ(Received, 16.f);
	Row->SetNumber(1.f);
	EXPECT_FLOAT_EQ(Received, 2.f);
	Row->StepValue(+1);
	EXPECT_FLOAT_EQ(Received, 3.f);
	EXPECT_EQ(Utf8(Row->FormatNumber(Row->GetNumber())), "3 players");
	EXPECT_EQ(Row->GetShownValue(), TEXT("3.0"));

	UTalmerSetting_Header* Header = NewObject<UTalmerSetting_Header>();
	EXPECT_EQ(Header->GetSettingType(), ETalmerSettingType::Header);
	EXPECT_TRUE(Header->GetLabel().IsEmpty());
	EXPECT_TRUE(Header->GetShownValue().IsEmpty());
}

TEST_F(FTalmerSettingModelTest, ShownValuesAndLabelsFollowTheKindAndTheEnteredTexts)
{
	UTalmerSetting_Value* Slider = MakeValueRow(TEXT("My.Slider"), ETalmerSettingType::Slider, 70.f, 110.f, 1.f);
	Settings->SetValue(Slider->Id, 90.f);
	EXPECT_EQ(Slider->GetShownValue(), TEXT("90.0"));
	Settings->SetValue(Slider->Id, 0.5f);
	EXPECT_EQ(Slider->GetShownValue(), TEXT("0.5"));
	UTalmerSetting_Value* Choice = MakeValueRow(TEXT("My.Choice"), ETalmerSettingType::Choice);
	Settings->SetValue(Choice->Id, 2.f);
	EXPECT_EQ(Choice->GetShownValue(), TEXT("2"));

	// Empty texts show the class's built-in ones; an entered label replaces only the label.
	UTalmerSetting_ResetBindings* Action = NewObject<UTalmerSetting_ResetBindings>();
	EXPECT_TRUE(Action->GetShownValue().IsEmpty());
	EXPECT_EQ(Utf8(Action->GetLabel()), "Reset All Key Bindings");
	const FText BuiltInDescription = Action->GetDescriptionText();
	EXPECT_FALSE(BuiltInDescription.IsEmpty());
	Action->DisplayName = FText::FromString(TEXT("Start over"));
	EXPECT_EQ(Utf8(Action->GetLabel()), "Start over");
	EXPECT_EQ(Action->GetDescriptionText().ToString(), BuiltInDescription.ToString());
	EXPECT_EQ(Utf8(Choice->GetActionLabel()), "Run");
	EXPECT_FALSE(Choice->RequiresRestart());
	Choice->bRequiresRestart = true;
	EXPECT_TRUE(Choice->RequiresRestart());
}

TEST_F(FTalmerSettingModelTest, PreviewPictureFollowsTheOptionThenTheRow)
{
	UTexture2D* First = MakeTexture(TEXT("/Game/Preview/T_First"), TEXT("T_First"));
	UTexture2D* Second = MakeTexture(TEXT("/Game/Preview/T_Second"), TEXT("T_Second"));
	UTexture2D* Row = MakeTexture(TEXT("/Game/Preview/T_Row"), TEXT("T_Row"));
	UTalmerSetting_Value* Choice = MakeValueRow(TEXT("My.Look"), ETalmerSettingType::Choice);
	Choice->Options = {FText::FromString(TEXT("A")), FText::FromString(TEXT("B")), FText::FromString(TEXT("C"))};
	Choice->PreviewImage = SoftTexture(TEXT("/Game/Preview/T_Row.T_Row"));
	Choice->OptionImages = {SoftTexture(TEXT("/Game/Preview/T_First.T_First")), SoftTexture(TEXT("/Game/Preview/T_Second.T_Second"))};

	struct FCase
	{
		float Index;
		UTexture2D* Expected;
	};
	const FCase Cases[] = {{0.f, First}, {1.f, Second}, {2.f, Row}, {-1.f, Row}};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(Choice->Id, Case.Index);
		EXPECT_EQ(Choice->GetPreviewImage(), Case.Expected) << Case.Index;
	}

	// An option picture that does not load leaves the option without a picture, even with one for
	// the row; an empty entry gives way to the row's.
	Choice->OptionImages = {SoftTexture(TEXT("/Game/Preview/T_Missing.T_Missing")), TSoftObjectPtr<UTexture2D>()};
	Settings->SetValue(Choice->Id, 0.f);
	EXPECT_EQ(Choice->GetPreviewImage(), nullptr);
	Settings->SetValue(Choice->Id, 1.f);
	EXPECT_EQ(Choice->GetPreviewImage(), Row);

	// Sliders have no options: the row's picture; something that is no texture gives none.
	UTalmerSetting_Value* Slider = MakeValueRow(TEXT("My.Amount"), ETalmerSettingType::Slider);
	Slider->OptionImages = {SoftTexture(TEXT("/Game/Preview/T_First.T_First"))};
	Slider->PreviewImage = SoftTexture(TEXT("/Game/Preview/T_Row.T_Row"));
	EXPECT_EQ(Slider->GetPreviewImage(), Row);
	Slider->PreviewImage = SoftTexture(TEXT("/Script/Talmer.TalmerSettingsSubsystem"));
	EXPECT_EQ(Slider->GetPreviewImage(), nullptr);
}

TEST_F(FTalmerSettingModelTest, ScriptOverridesWinForEveryCaller)
{
	// A script row that presents a slider-typed value row as a four-way choice with its own label,
	// index and pictures: stepping, the shown value and the preview all see the script's answers.
	UClass* ScriptClass = NewScriptClass(UTalmerSetting_Value::StaticClass(), TEXT("BP_ScriptedRow_C"));
	ASSERT_NE(ScriptClass, nullptr);
	int32 ScriptIndex = 3;
	SetScriptOverride(ScriptClass, TEXT("GetSettingType"), &UTalmerSetting::GetSettingType, [](UObject*)
					  { return ETalmerSettingType::Choice; });
	SetScriptOverride(ScriptClass, TEXT("GetOptions"), &UTalmerSetting::GetOptions, [](UObject*)
					  { return TArray<FText>{FText::FromString(TEXT("N")), FText::FromString(TEXT("E")), FText::FromString(TEXT("S")), FText::FromString(TEXT("W"))}; });
	SetScriptOverride(ScriptClass, TEXT("GetIndex"), &UTalmerSetting::GetIndex, [&ScriptIndex](UObject*)
					  { return ScriptIndex; });
	SetScriptOverride(ScriptClass, TEXT("SetIndex"), &UTalmerSetting::SetIndex, [&ScriptIndex](UObject*, int32 Index)
					  { ScriptIndex = Index * 10; });
	SetScriptOverride(ScriptClass, TEXT("GetLabel"), &UTalmerSetting::GetLabel, [](UObject*)
					  { return FText::FromString(TEXT("Heading")); });

	UTalmerSetting_Value* Row = NewObject<UTalmerSetting_Value>(GetTransientPackage(), ScriptClass);
	Row->AddToRoot();
	Row->Id = TEXT("My.Heading");
	Row->SetContext(Settings, GetPlayerController());
	UTexture2D* West = MakeTexture(TEXT("/Game/Preview/T_West"), TEXT("T_West"));
	Row->OptionImages = {TSoftObjectPtr<UTexture2D>(), TSoftObjectPtr<UTexture2D>(), TSoftObjectPtr<UTexture2D>(), SoftTexture(TEXT("/Game/Preview/T_West.T_West"))};

	EXPECT_EQ(Utf8(Row->GetLabel()), "Heading");
	EXPECT_EQ(Row->GetShownValue(), TEXT("3"));
	EXPECT_EQ(Row->GetPreviewImage(), West);
	Row->StepValue(+1);
	EXPECT_EQ(ScriptIndex, 0);
	ScriptIndex = 2;
	Row->StepValue(-1);
	EXPECT_EQ(ScriptIndex, 10);
	// The native body was never reached: nothing was stored.
	EXPECT_FALSE(Settings->HasValue(Row->Id));

	// A slider's range from a script decides the step; a script's editability stops it.
	UClass* SliderClass = NewScriptClass(UTalmerSetting_Value::StaticClass(), TEXT("BP_ScriptedSlider_C"));
	bool bEditable = true;
	SetScriptOverride(SliderClass, TEXT("GetRange"), &UTalmerSetting::GetRange, [](UObject*, float& OutMin, float& OutMax, float& OutStep)
					  { OutMin = 0.f; OutMax = 10.f; OutStep = 2.5f; });
	SetScriptOverride(SliderClass, TEXT("IsEditable"), &UTalmerSetting::IsEditable, [&bEditable](UObject*)
					  { return bEditable; });
	UTalmerSetting_Value* Slider = NewObject<UTalmerSetting_Value>(GetTransientPackage(), SliderClass);
	Slider->AddToRoot();
	Slider->Id = TEXT("My.Level");
	Slider->SetContext(Settings, GetPlayerController());
	Settings->SetValue(Slider->Id, 4.f);
	Slider->StepValue(+1);
	EXPECT_FLOAT_EQ(Settings->GetValue(Slider->Id, 0.f), 7.5f);
	bEditable = false;
	Slider->StepValue(+1);
	EXPECT_FLOAT_EQ(Settings->GetValue(Slider->Id, 0.f), 7.5f);

	// Objects of the native class keep the native behaviour.
	UTalmerSetting_Value* Native = MakeValueRow(TEXT("My.Heading"), ETalmerSettingType::Slider);
	EXPECT_TRUE(Native->GetLabel().IsEmpty());
	EXPECT_EQ(Native->GetSettingType(), ETalmerSettingType::Slider);
}
