// The plugin's settings file is edited by players while the game is closed, so its reader sees
// anything. Whatever the bytes, reading must not crash and must keep nothing unusable (a number
// that is not finite, an id that is no name); writing what was read and reading that back must
// give the same lines; and the overrides read, laid over a player's mappings, must leave a
// consistent mapping list.
//   FuzzSettingsFileReader -max_total_time=60 Platform/Fuzz/corpus/SettingsFileReader
#include "GameFramework/PlayerInput.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	FLogSink::SetEchoToConsole(false);
	return 0;
}

namespace
{
	bool SameLines(const TArray<FString>& A, const TArray<FString>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (!A[Index].Equals(B[Index], ESearchCase::CaseSensitive))
			{
				return false;
			}
		}
		return true;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 64 * 1024)
	{
		return 0;
	}
	// Decoded and split as the file reader does.
	FString Text;
	FFileHelper::BufferToString(Text, Data, (int32)Size);
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, false);

	TalmerSettingsFile::FContents Read = TalmerSettingsFile::ParseLines(Lines);
	for (const auto& Pair : Read.Values)
	{
		if (Pair.Key.IsNone() || !std::isfinite(Pair.Value))
		{
			__builtin_trap();
		}
	}
	for (const auto& Pair : Read.Strings)
	{
		if (Pair.Key.IsNone())
		{
			__builtin_trap();
		}
	}

	// The overrides as read, duplicates included, over a small set of mappings.
	TArray<FInputActionKeyMapping> Actions = {
		FInputActionKeyMapping(TEXT("Jump"), EKeys::SpaceBar),
		FInputActionKeyMapping(TEXT("Jump"), EKeys::Gamepad_FaceButton_Bottom),
		FInputActionKeyMapping(TEXT("Fire"), EKeys::LeftMouseButton, false, true),
		FInputActionKeyMapping(TEXT("Jump"), EKeys::J),
	};
	TArray<FInputAxisKeyMapping> Axes = {
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::W, 1.f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::S, -1.f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Gamepad_LeftY, 1.f),
	};
	TalmerInput::ApplyKeyOverrides(Actions, Axes, Read.KeyOverrides);
	for (const FInputAxisKeyMapping& Axis : Axes)
	{
		if (!std::isfinite(Axis.Scale) || Axis.Scale == 0.f)
		{
			__builtin_trap();
		}
	}

	TalmerSettingsFile::RemoveDuplicateOverrides(Read.KeyOverrides);
	for (int32 A = 0; A < Read.KeyOverrides.Num(); ++A)
	{
		for (int32 B = A + 1; B < Read.KeyOverrides.Num(); ++B)
		{
			if (Read.KeyOverrides[A].Slot == Read.KeyOverrides[B].Slot && TalmerInput::IsSameBinding(Read.KeyOverrides[A].Binding, Read.KeyOverrides[B].Binding))
			{
				__builtin_trap();
			}
		}
	}

	// What was read is written the same way again after one more read: the format is a fixed point.
	const TArray<FString> Written = TalmerSettingsFile::BuildLines(Read.Values, Read.Strings, Read.KeyOverrides);
	const TalmerSettingsFile::FContents Reread = TalmerSettingsFile::ParseLines(Written);
	if (!Reread.bHasValues || !Reread.bHasStrings || !Reread.bHasKeys)
	{
		__builtin_trap();
	}
	if (!SameLines(TalmerSettingsFile::BuildLines(Reread.Values, Reread.Strings, Reread.KeyOverrides), Written))
	{
		__builtin_trap();
	}
	return 0;
}
