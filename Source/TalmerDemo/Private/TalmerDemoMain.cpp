#include "CoreMinimal.h"

#include <cstdio>

int main(int argc, char** argv)
{
	std::printf("TalmerDemo: engine core started\n");
	return 0;
}
