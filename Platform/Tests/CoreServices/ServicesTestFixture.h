/*
 * Gives a test freshly reset services and a temporary folder, with helpers to write, read and
 * count files in it. The reset runs before and after the test, so state leaks neither in nor out.
 * The helpers take paths relative to the folder and work only once SetUp has filled TempDir.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "Misc/CoreTestReset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Every test starts from clean services and, when it touches the disk, a folder of its own.
class FServicesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ResetCoreServicesForTests();
		// mkdtemp fills in the X characters in place, so it needs a writable array. Its result
		// points into that local array, hence the copy into TempDir.
		char Template[] = "/tmp/talmer-services-XXXXXX";
		const char* Made = ::mkdtemp(Template);
		ASSERT_NE(Made, nullptr);
		TempDir = Made;
	}

	void TearDown() override
	{
		ResetCoreServicesForTests();
		// With an error code, a failed removal does not throw.
		std::error_code Error;
		std::filesystem::remove_all(TempDir, Error);
	}

	std::string NativePath(const std::string& Relative) const { return TempDir + "/" + Relative; }
	FString TempPath(const std::string& Relative) const { return FString(NativePath(Relative)); }

	void WriteBytes(const std::string& Relative, const std::string& Bytes) const
	{
		std::filesystem::create_directories(std::filesystem::path(NativePath(Relative)).parent_path());
		std::ofstream Out(NativePath(Relative), std::ios::binary);
		Out << Bytes;
	}

	std::string ReadBytes(const std::string& Relative) const
	{
		std::ifstream In(NativePath(Relative), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	int32 CountEntries(const std::string& Relative = std::string()) const
	{
		int32 Count = 0;
		// Counts direct children, folders included, without going deeper.
		for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(NativePath(Relative)))
		{
			++Count;
		}
		return Count;
	}

	std::string TempDir;
};
