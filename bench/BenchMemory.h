#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The resident set of the process, in megabytes (MiB), as the kernel reports it.
inline double ResidentMegabytes()
{
	FILE* Status = std::fopen("/proc/self/status", "r");
	if (Status == nullptr)
	{
		return 0.0;
	}
	char Line[256];
	double Kilobytes = 0.0;
	while (std::fgets(Line, sizeof(Line), Status))
	{
		if (std::strncmp(Line, "VmRSS:", 6) == 0)
		{
			Kilobytes = std::atof(Line + 6);
			break;
		}
	}
	std::fclose(Status);
	return Kilobytes / 1024.0;
}
