/*
 * Adds a stage to the test engine's boot that runs queued callbacks, then loads the plugin module,
 * and unloads it at shutdown. A static registrar installs the stage before any test runs; the two
 * public functions only leave a request for the next boot or the next shutdown.
 */
#include "TalmerTestBoot.h"

#include "Modules/ModuleManager.h"
#include "TalmerProcessState.h"
#include "TestEngine.h"

TALMER_LINK_MODULE(Talmer)

namespace
{
	const TCHAR* const ModuleName = TEXT("Talmer");

	// A static inside the function is built on first use, so other static initialisers can queue
	// callbacks too.
	TArray<TFunction<void()>>& GetPendingCallbacks()
	{
		static TArray<TFunction<void()>> Callbacks;
		return Callbacks;
	}

	bool bKeepProcessState = false;

	struct FTalmerBootStageRegistrar
	{
		FTalmerBootStageRegistrar()
		{
			FTestEngine::FBootStage Stage;
			// Before the game stage, which starts game instances.
			Stage.Order = 50;
			Stage.Startup = []
			{
				// The queue is emptied before the callbacks run, so one that queues another leaves
				// it for the following boot.
				TArray<TFunction<void()>> Callbacks = MoveTemp(GetPendingCallbacks());
				GetPendingCallbacks().Reset();
				for (TFunction<void()>& Callback : Callbacks)
				{
					Callback();
				}
				FModuleManager::Get().LoadModule(ModuleName);
			};
			Stage.Shutdown = []
			{
				FModuleManager::Get().UnloadModule(ModuleName);
				// The next boot in this process starts as the first did.
				if (!bKeepProcessState)
				{
					TalmerProcessState::Reset();
				}
				// Cleared at each shutdown, so a request to keep the state covers one shutdown
				// only.
				bKeepProcessState = false;
			};
			FTestEngine::RegisterBootStage(Stage);
		}
	};

	FTalmerBootStageRegistrar Registrar;
}

void TalmerTestBoot::RunBeforeNextModuleStartup(TFunction<void()> Callback)
{
	GetPendingCallbacks().Add(MoveTemp(Callback));
}

void TalmerTestBoot::KeepProcessStateAtNextShutdown()
{
	bKeepProcessState = true;
}
