#pragma once

#include "XlibProbe.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// A test on its own X server, with a second client connected to watch and act on its windows.
// Skipped where the X server or the typing tool is not installed.
class FXvfbTestFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		XvfbPath = XvfbServer::FindProgram("Xvfb");
		XdotoolPath = XvfbServer::FindProgram("xdotool");
		if (XvfbPath.empty() || XdotoolPath.empty())
		{
			GTEST_SKIP() << "needs Xvfb and xdotool";
		}
		DisplayName = XvfbServer::Start(XvfbPath, GetScreenGeometry(), XvfbPid, GetServerArguments());
		ASSERT_FALSE(DisplayName.empty()) << "the X server did not say which display it took";
		const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(5.0);
		while (!Probe && XvfbServer::FClock::now() < Deadline)
		{
			Probe = XlibProbe::OpenDisplay(DisplayName.c_str());
			if (!Probe)
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
			}
		}
		ASSERT_NE(Probe, nullptr) << "the X server did not come up on " << DisplayName;
		setenv("DISPLAY", DisplayName.c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		setenv("SDL_VIDEODRIVER", "x11", 1);
	}

	void TearDown() override
	{
		XlibProbe::CloseDisplay(Probe);
		Probe = nullptr;
		XvfbServer::Stop(XvfbPid);
	}

	// The screen the server offers: width x height x depth.
	virtual const char* GetScreenGeometry() const { return "1280x720x24"; }
	// More switches for the server.
	virtual std::vector<std::string> GetServerArguments() const { return {}; }

	// True when SetUp ended early (skipped or failed): a derived SetUp stops there too.
	bool SetUpStopped() const
	{
		return IsSkipped() || HasFatalFailure();
	}

	std::string XvfbPath;
	std::string XdotoolPath;
	std::string DisplayName;
	pid_t XvfbPid = -1;
	void* Probe = nullptr;
};
