#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A line of the process's status as the kernel reports it, in megabytes (MiB).
inline double StatusMegabytes(const char* Field)
{
	FILE* Status = std::fopen("/proc/self/status", "r");
	if (Status == nullptr)
	{
		return 0.0;
	}
	const size_t Length = std::strlen(Field);
	char Line[256];
	double Kilobytes = 0.0;
	while (std::fgets(Line, sizeof(Line), Status))
	{
		if (std::strncmp(Line, Field, Length) == 0)
		{
			Kilobytes = std::atof(Line + Length);
			break;
		}
	}
	std::fclose(Status);
	return Kilobytes / 1024.0;
}

// The resident set of the process, in megabytes (MiB).
inline double ResidentMegabytes()
{
	return StatusMegabytes("VmRSS:");
}

// The most the resident set has been since the process started or the mark was last reset: a
// buffer that lives only inside a frame shows here, never in a reading between frames.
inline double PeakResidentMegabytes()
{
	return StatusMegabytes("VmHWM:");
}

// Sets the peak back to the resident set of now. False where the kernel does not allow it.
inline bool ResetPeakResident()
{
	FILE* ClearRefs = std::fopen("/proc/self/clear_refs", "w");
	if (ClearRefs == nullptr)
	{
		return false;
	}
	const bool bWritten = std::fputs("5", ClearRefs) >= 0;
	return std::fclose(ClearRefs) == 0 && bWritten;
}
