// The front-end tour's own rules: it stays quiet without its switch, keeps its waits through a
// hitch, and gives up after its time limit with a report that says so.
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Frontend/TalmerTitleScreen.h"
#include "HAL/FileManager.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStartScreen.h"
#include "Misc/FileHelper.h"
#include "TalmerDemoProjectFixture.h"
#include "TalmerHarness.h"
#include "TalmerProjectSettings.h"

class FTalmerHarnessTest : public FTalmerDemoProjectTest
{
protected:
	void SetUp() override
	{
		FTalmerDemoProjectTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		IFileManager::Get().Delete(*UTalmerHarness::GetReportPath());
		Harness = GetGameInstance()->GetSubsystem<UTalmerHarness>();
		ASSERT_NE(Harness, nullptr);
	}

	void TearDown() override
	{
		ResetEngineExitRequestForTests();
		FTalmerDemoProjectTest::TearDown();
	}

	UTalmerHarness* Harness = nullptr;
};

TEST_F(FTalmerHarnessTest, WithoutTheSwitchItNeverRunsWritesOrQuits)
{
	TickSeconds(40.0);
	EXPECT_FALSE(Harness->IsRunning());
	EXPECT_EQ(Harness->GetStepIndex(), 0);
	EXPECT_EQ(Harness->GetElapsed(), 0.f);
	EXPECT_FALSE(IFileManager::Get().FileExists(*UTalmerHarness::GetReportPath()));
	EXPECT_FALSE(IsEngineExitRequested());
}

// A frame of five seconds counts in full toward the time limit but only a tenth of a second
// toward the wait, so the first step (three seconds) still waits for its frames.
TEST_F(FTalmerHarnessTest, ALongFrameAdvancesTheStepTimerByATenthOfASecond)
{
	Harness->StartTour();
	ASSERT_TRUE(Harness->IsRunning());
	ASSERT_EQ(Harness->GetNumSteps(), 40);

	Harness->Tick(5.f);
	EXPECT_FLOAT_EQ(Harness->GetElapsed(), 5.f);
	EXPECT_FLOAT_EQ(Harness->GetStepTimer(), 0.1f);
	EXPECT_EQ(Harness->GetStepIndex(), 0);

	// 0.1 + 46 × 1/16 is still short of 3 s; the next frame reaches it and runs the step.
	for (int32 Frame = 0; Frame < 46; ++Frame)
	{
		Harness->Tick(0.0625f);
	}
	EXPECT_EQ(Harness->GetStepIndex(), 0);
	Harness->Tick(0.0625f);
	EXPECT_EQ(Harness->GetStepIndex(), 1);
	EXPECT_FLOAT_EQ(Harness->GetStepTimer(), 0.f);
	EXPECT_EQ(Harness->GetChecks(), 3);
}

// A first start puts the photosensitivity warning between the intro and the title: the tour waits
// until the warning takes a key, passes it as a player would and finds the title after it.
TEST_F(FTalmerHarnessTest, OnAFirstStartTheTourPassesTheWarningOnItsWayToTheTitle)
{
	ASSERT_NE(Menu->ShowStartScreen(ETalmerStartScreen::TitleScreen), nullptr);
	Harness->StartTour();
	TickSeconds(3.0 + 0.4 + UTalmerProjectSettings::Get()->WarningMinSeconds + 0.2 + 0.5);
	const FString Report = Harness->GetReport();
	EXPECT_TRUE(Report.Contains(TEXT("PASS Escape skips the intro, and a key the warning, to the title screen"))) << TCHAR_TO_UTF8(*Report);
	EXPECT_FALSE(Report.Contains(TEXT("FAIL"))) << TCHAR_TO_UTF8(*Report);
	UTalmerScreen* Top = Menu->GetTopScreen();
	EXPECT_TRUE(Top && Top->IsA(UTalmerTitleScreen::StaticClass()));
}

TEST_F(FTalmerHarnessTest, PastTheTimeLimitItReportsTheTimeOutOnceAndQuits)
{
	Harness->StartTour();
	// At the limit itself the tour still waits; only beyond it does it give up.
	EXPECT_TRUE(Harness->Tick(UTalmerHarness::TimeLimitSeconds));
	EXPECT_EQ(Harness->GetChecks(), 0);
	EXPECT_FALSE(Harness->Tick(0.5f));

	const FString Expected = TEXT("FAIL Harness timed out\nDONE checks=1 failures=1\n");
	EXPECT_EQ(Harness->GetReport(), Expected);
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *UTalmerHarness::GetReportPath()));
	// Plain ASCII: one byte a character, no signature.
	const std::string Ascii = TCHAR_TO_UTF8(*Expected);
	EXPECT_EQ(std::string(Bytes.GetData(), Bytes.GetData() + Bytes.Num()), Ascii);
	EXPECT_TRUE(IsEngineExitRequested());
	EXPECT_FALSE(Harness->IsRunning());

	// Finished is finished: later frames add nothing and the report is not written again.
	IFileManager::Get().Delete(*UTalmerHarness::GetReportPath());
	Harness->Tick(1.f);
	EXPECT_EQ(Harness->GetReport(), Expected);
	EXPECT_FALSE(IFileManager::Get().FileExists(*UTalmerHarness::GetReportPath()));
}
