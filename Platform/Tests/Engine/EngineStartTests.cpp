// What the engine tidies when it starts.
#include "GameTestEngine.h"
#include "Misc/Paths.h"

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
	// A pid no process has: a child that has already been waited for.
	pid_t DeadPid()
	{
		// Once the parent has waited for the child, the system has released its pid, so a check
		// for a running process finds nothing.
		const pid_t Child = ::fork();
		if (Child == 0)
		{
			::_exit(0);
		}
		::waitpid(Child, nullptr, 0);
		return Child;
	}

	class FEngineStartTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			Pid = std::to_string((long long)DeadPid());
			for (const char* Folder : {"Saved/", "Saved/SaveGames/", "Saved/Config/", "Saved/Config/Linux/"})
			{
				// With a pid of 4321 this gives names such as
				// Saved/SaveGames/.Slot1.sav.tmp4321-0, one for each folder.
				Stale.push_back(std::string(Folder) + ".Slot1.sav.tmp" + Pid + "-0");
				InOutOptions.ProjectFiles.Add(FString(Stale.back()), TEXT("half a write"));
			}
			InOutOptions.ProjectFiles.Add(TEXT("Saved/SaveGames/Slot1.sav"), TEXT("a finished save"));
			// Has the same kind of name and the same dead pid, so only its folder can explain why
			// it is kept.
			InOutOptions.ProjectFiles.Add(TEXT("Saved/Logs/.Game.log.tmp") + FString(Pid) + TEXT("-0"), TEXT("not a folder writes go to"));
		}

		bool Exists(const std::string& Relative) const { return std::filesystem::exists(FPaths::ProjectDir().ToUtf8() + Relative); }

		// Kept from the setup so the test body can rebuild the log file's name.
		std::string Pid;
		std::vector<std::string> Stale;
	};
}

TEST_F(FEngineStartTest, StaleTemporaryFilesOfInterruptedWritesAreGone)
{
	for (const std::string& Path : Stale)
	{
		EXPECT_FALSE(Exists(Path)) << Path;
	}
	EXPECT_TRUE(Exists("Saved/SaveGames/Slot1.sav"));
	EXPECT_TRUE(Exists("Saved/Logs/.Game.log.tmp" + Pid + "-0"));
}
