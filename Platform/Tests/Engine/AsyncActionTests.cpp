// An asynchronous action lives while its game instance holds it, and only until it says it is done.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
	class FAsyncActionTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
		}
	};
}

TEST_F(FAsyncActionTest, TheGameInstanceKeepsARegisteredActionUntilItIsReadyToDestroy)
{
	UBlueprintAsyncActionBase* Kept = NewObject<UBlueprintAsyncActionBase>();
	UBlueprintAsyncActionBase* Loose = NewObject<UBlueprintAsyncActionBase>();
	TWeakObjectPtr<UBlueprintAsyncActionBase> WeakKept(Kept);
	TWeakObjectPtr<UBlueprintAsyncActionBase> WeakLoose(Loose);
	// Through a world context, the way the actions' factories register; twice keeps one entry.
	Kept->RegisterWithGameInstance(GetWorld());
	Kept->RegisterWithGameInstance(GetGameInstance());
	Loose->RegisterWithGameInstance(static_cast<const UObject*>(nullptr));

	CollectGarbage();
	EXPECT_TRUE(WeakKept.IsValid());
	EXPECT_FALSE(WeakLoose.IsValid()) << "nothing holds an action without a game instance";

	Kept->SetReadyToDestroy();
	Kept->SetReadyToDestroy();
	CollectGarbage();
	EXPECT_FALSE(WeakKept.IsValid()) << "one release lets go of a twice-registered action";
}
