/*
 * Checks how console variables accept, refuse, record and announce new values. Each set carries a
 * priority flag, and the variable remembers the one that last won, so the outcome of a set depends
 * on those before it. The variables live in the manager that all these tests share, and
 * ResetForTests brings back default values and priorities and empties the set log. The tests use
 * it to cut the link between one sequence of sets and the next.
 */
#include "HAL/IConsoleManager.h"
#include "ServicesTestFixture.h"

namespace
{
	TAutoConsoleVariable<int32> CVarTestQuality(TEXT("t.Services.Quality"), 2, TEXT("Quality level for the tests."));
	TAutoConsoleVariable<FString> CVarTestName(TEXT("t.Services.Name"), FString(TEXT("default")), TEXT("A string variable."));

	// Two sets made in this order on a fresh variable, and whether the second replaces the first.
	struct FPriorityCase
	{
		EConsoleVariableFlags First;
		EConsoleVariableFlags Second;
		bool bSecondWins;
	};
}

// A set wins when its priority is equal to or higher than the one that last won. The equal pair of
// game settings shows that a source can update its own value.
TEST_F(FServicesTest, LowerPrioritySetsAreRefused)
{
	const FPriorityCase Cases[] = {
		{ECVF_SetByScalability, ECVF_SetByConstructor, false},
		{ECVF_SetByGameSetting, ECVF_SetByScalability, false},
		{ECVF_SetByProjectSetting, ECVF_SetByGameSetting, false},
		{ECVF_SetByConsole, ECVF_SetByCode, false},
		{ECVF_SetByCode, ECVF_SetByCommandline, false},
		{ECVF_SetByCommandline, ECVF_SetByConsoleVariablesIni, false},
		{ECVF_SetByDeviceProfile, ECVF_SetBySystemSettingsIni, false},
		{ECVF_SetByGameSetting, ECVF_SetByGameSetting, true},
		{ECVF_SetByScalability, ECVF_SetByGameSetting, true},
		{ECVF_SetBySystemSettingsIni, ECVF_SetByDeviceProfile, true},
		{ECVF_SetByCode, ECVF_SetByConsole, true},
	};
	IConsoleVariable* Variable = CVarTestQuality.AsVariable();
	for (const FPriorityCase& Case : Cases)
	{
		// Without the reset, a high priority left by one row, such as the console's, would refuse
		// the first set of the next.
		IConsoleManager::Get().ResetForTests();
		Variable->Set(TEXT("1"), Case.First);
		Variable->Set(TEXT("3"), Case.Second);
		// Both 1 and 3 differ from the default 2, so a variable that took neither set also fails
		// here.
		EXPECT_EQ(Variable->GetInt(), Case.bSecondWins ? 3 : 1) << FString(GetConsoleVariableSetByName(Case.First)).ToUtf8() << " then " << FString(GetConsoleVariableSetByName(Case.Second)).ToUtf8();
		EXPECT_EQ(Variable->GetSetBy(), Case.bSecondWins ? Case.Second : Case.First);
	}

	IConsoleManager::Get().ResetForTests();
	EXPECT_EQ(CVarTestQuality.GetValueOnGameThread(), 2);
	EXPECT_EQ(Variable->GetSetBy(), ECVF_SetByConstructor);
}

TEST_F(FServicesTest, FindParseAndLogSets)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	// Lookup ignores case, yet the name keeps the spelling it was registered with.
	IConsoleVariable* Variable = Manager.FindConsoleVariable(TEXT("T.SERVICES.quality"));
	ASSERT_EQ(Variable, CVarTestQuality.AsVariable());
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("t.Services.Missing")), nullptr);
	EXPECT_EQ(Variable->GetName().ToUtf8(), "t.Services.Quality");

	// Text that is no number is refused whatever its priority, and leaves the earlier priority in
	// place.
	Variable->Set(TEXT("high"), ECVF_SetByConsole);
	EXPECT_EQ(Variable->GetInt(), 2);
	EXPECT_EQ(Variable->GetSetBy(), ECVF_SetByConstructor);
	Variable->Set(TEXT(" 3 "), ECVF_SetByGameSetting);
	EXPECT_EQ(Variable->GetInt(), 3);
	EXPECT_EQ(Variable->GetString().ToUtf8(), "3");
	Variable->Set(TEXT("1"), ECVF_SetByScalability);

	const TArray<FConsoleVariableSetRecord> Log = Manager.GetSetLog();
	// Refused sets are logged too. An accepted entry keeps the text as passed, spaces included,
	// although the variable itself reads back as \"3\".
	ASSERT_EQ(Log.Num(), 3);
	EXPECT_FALSE(Log[0].bAccepted);
	EXPECT_TRUE(Log[1].bAccepted);
	EXPECT_EQ(Log[1].SetBy, ECVF_SetByGameSetting);
	EXPECT_EQ(Log[1].Value.ToUtf8(), " 3 ");
	EXPECT_FALSE(Log[2].bAccepted);

	IConsoleVariable* Gamma = Manager.RegisterConsoleVariable(TEXT("t.Services.Gamma"), 2.2f, TEXT("Gamma"));
	EXPECT_FLOAT_EQ(Gamma->GetFloat(), 2.2f);
	Gamma->Set(1.8f);
	EXPECT_FLOAT_EQ(Gamma->GetFloat(), 1.8f);
	// Reading a float as an integer drops the fraction: 1.8 gives 1, not 2.
	EXPECT_EQ(Gamma->GetInt(), 1);
	EXPECT_TRUE(Gamma->IsVariableFloat());

	IConsoleVariable* Flag = Manager.RegisterConsoleVariable(TEXT("t.Services.Flag"), false, TEXT("Flag"));
	Flag->Set(TEXT("on"), ECVF_SetByCommandline);
	EXPECT_TRUE(Flag->GetBool());
	Flag->Set(TEXT("0"), ECVF_SetByCommandline);
	EXPECT_FALSE(Flag->GetBool());
	// Registering a taken name, in whatever case, returns the existing variable and ignores the
	// new default, so the flag stays false.
	EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("T.services.flag"), true, TEXT("again")), Flag);
	EXPECT_FALSE(Flag->GetBool());

	CVarTestName->Set(TEXT("custom value"));
	EXPECT_EQ(CVarTestName.GetValueOnGameThread().ToUtf8(), "custom value");
}

// Callbacks run for accepted sets only. The read-only flag blocks the console but not code, even
// though the console has the higher priority.
TEST_F(FServicesTest, ChangeCallbacksAndReadOnly)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	IConsoleVariable* Variable = Manager.RegisterConsoleVariable(TEXT("t.Services.Watched"), 0, TEXT("Watched"), ECVF_ReadOnly);
	int32 Single = 0;
	int32 Multi = 0;
	Variable->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([&Single](IConsoleVariable* Changed)
																		  { Single = Changed->GetInt(); }));
	Variable->OnChangedDelegate().AddLambda([&Multi](IConsoleVariable*)
											{ ++Multi; });

	Variable->Set(5, ECVF_SetByCode);
	EXPECT_EQ(Single, 5);
	Variable->Set(TEXT("9"), ECVF_SetByConsole);
	EXPECT_EQ(Variable->GetInt(), 5);
	Variable->Set(TEXT("junk"), ECVF_SetByCode);
	// Only the set to 5 was accepted; the refused 9 and the unparsable text did not notify.
	EXPECT_EQ(Multi, 1);

	Manager.ResetForTests();
	// A reset restores the default without running the callbacks.
	EXPECT_EQ(Variable->GetInt(), 0);
	EXPECT_EQ(Multi, 1);
	EXPECT_TRUE(Manager.GetSetLog().IsEmpty());

	Manager.UnregisterConsoleObject(TEXT("t.Services.Watched"));
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("t.Services.Watched")), nullptr);
	// Registering the name again brings back the same object, so a pointer taken before the
	// removal matches the new one.
	EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("t.Services.Watched"), 1, TEXT("back")), Variable);
	EXPECT_NE(Manager.FindConsoleVariable(TEXT("t.Services.Watched")), nullptr);
}
