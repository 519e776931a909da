// Core's value types cannot carry reflection markers (Core sits below the object system), so
// their layouts are described here by hand. They live in /Script/CoreUObject, as the engine's do.

#include "ObjectInternals.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/SoftObjectPath.h"

#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Margin.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"

#include <cstdio>
#include <string>

namespace
{
	const TCHAR* const CorePackage = TEXT("/Script/CoreUObject");

	// Reads one value of a native text form: a quoted string, or everything up to the next
	// ',' or ')' that closes the enclosing struct, skipping over quoted parts.
	FString ReadNativeToken(const TCHAR*& Buffer)
	{
		// Only spaces and tabs are skipped here. A line break is left in place and ends an
		// unquoted value at once, giving an empty token.
		while (*Buffer == TEXT(' ') || *Buffer == TEXT('\t'))
		{
			++Buffer;
		}
		FString Token;
		if (*Buffer == TEXT('"'))
		{
			++Buffer;
			while (*Buffer && *Buffer != TEXT('"'))
			{
				// A backslash is dropped and the character after it taken literally, so a\"b
				// inside quotes reads as a"b and does not end there. The look at Buffer[1] keeps a
				// backslash just before the terminator from pushing the cursor past the end.
				if (*Buffer == TEXT('\\') && Buffer[1])
				{
					++Buffer;
				}
				Token += *Buffer++;
			}
			if (*Buffer == TEXT('"'))
			{
				++Buffer;
			}
			// Quoted text is returned untrimmed, since blanks inside the quotes belong to the
			// value.
			return Token;
		}
		bool bInQuote = false;
		// Single quotes hide separators but stay in the token: from Kind'/Game/A,B',X=1 this reads
		// Kind'/Game/A,B' and leaves Buffer on the second comma. The separator is never consumed,
		// so the caller still sees what ended the value.
		while (*Buffer && (bInQuote || (*Buffer != TEXT(',') && *Buffer != TEXT(')') && *Buffer != TEXT('\n') && *Buffer != TEXT('\r'))))
		{
			if (*Buffer == TEXT('\''))
			{
				bInQuote = !bInQuote;
			}
			Token += *Buffer++;
		}
		return Token.TrimStartAndEnd();
	}

	bool ExportSoftPath(FString& Out, const void* Value)
	{
		Out = static_cast<const FSoftObjectPath*>(Value)->ToString();
		return true;
	}

	bool ImportSoftPath(const TCHAR*& Buffer, void* Value)
	{
		const FString Token = ReadNativeToken(Buffer);
		FSoftObjectPath Path(Token);
		// An empty token and None are accepted as the null path. Any other text that still gives a
		// null path is an error, and Value is left as it was.
		if (Path.IsNull() && !Token.IsEmpty() && Token != TEXT("None"))
		{
			return false;
		}
		*static_cast<FSoftObjectPath*>(Value) = Path;
		return true;
	}

	bool ExportGuid(FString& Out, const void* Value)
	{
		Out = static_cast<const FGuid*>(Value)->ToString();
		return true;
	}

	bool ImportGuid(const TCHAR*& Buffer, void* Value)
	{
		// On failure the cursor goes back to here, before any skipped blanks, and Value is not
		// written because parsing fills a local first.
		const TCHAR* Start = Buffer;
		FGuid Guid;
		if (!FGuid::Parse(ReadNativeToken(Buffer), Guid))
		{
			Buffer = Start;
			return false;
		}
		*static_cast<FGuid*>(Value) = Guid;
		return true;
	}

	bool ExportDateTime(FString& Out, const void* Value)
	{
		Out = static_cast<const FDateTime*>(Value)->ToString();
		return true;
	}

	bool ImportDateTime(const TCHAR*& Buffer, void* Value)
	{
		const TCHAR* Start = Buffer;
		FDateTime DateTime;
		if (!FDateTime::Parse(ReadNativeToken(Buffer), DateTime))
		{
			Buffer = Start;
			return false;
		}
		*static_cast<FDateTime*>(Value) = DateTime;
		return true;
	}

	// Rotation quaternion, translation and scale, each float printed so that it reads back to the
	// same bits: a saved pawn comes back exactly where it stood.
	bool ExportTransform(FString& Out, const void* Value)
	{
		const FTransform& Transform = *static_cast<const FTransform*>(Value);
		const FQuat Q = Transform.GetRotation();
		const FVector T = Transform.GetTranslation();
		const FVector S = Transform.GetScale3D();
		char Buffer[320];
		// Nine significant digits are enough to restore a 32-bit float exactly. No rotation, a
		// move to 100 0 50 and unit scale print as 0 0 0 1|100 0 50|1 1 1. The form has no comma
		// or bracket, so ReadNativeToken takes it whole without quotes. Ten finite numbers of at
		// most 16 characters and nine separators make 169, well inside the buffer.
		std::snprintf(Buffer, sizeof(Buffer), "%.9g %.9g %.9g %.9g|%.9g %.9g %.9g|%.9g %.9g %.9g", Q.X, Q.Y, Q.Z, Q.W, T.X, T.Y, T.Z, S.X, S.Y, S.Z);
		Out = FString(UTF8_TO_TCHAR(Buffer));
		return true;
	}

	// Reads the ten numbers in the order ExportTransform prints them. It is all or nothing: on
	// failure Buffer is rewound and Value keeps its old contents.
	bool ImportTransform(const TCHAR*& Buffer, void* Value)
	{
		const TCHAR* Start = Buffer;
		const FString Token = ReadNativeToken(Buffer);
		std::string Narrow;
		for (const TCHAR Char : Token.GetStd())
		{
			// The scan works on narrow text. A zero would end it early, and a character above 0x7f
			// could turn into a different one when cut to a char, so both are refused.
			if (Char == 0 || Char > 0x7f)
			{
				Buffer = Start;
				return false;
			}
			Narrow += static_cast<char>(Char);
		}
		float V[10];
		// sscanf stores the %n position only if it gets that far, and does not count it among the
		// conversions. Starting at -1 keeps an early stop from looking like a full read.
		int Used = -1;
		const int Read = std::sscanf(Narrow.c_str(), "%f %f %f %f|%f %f %f|%f %f %f%n", &V[0], &V[1], &V[2], &V[3], &V[4], &V[5], &V[6], &V[7], &V[8], &V[9], &Used);
		// Ten conversions alone would accept trailing text: for 0 0 0 1|0 0 0|1 1 1x all ten
		// succeed, but Used is one less than the length, so the token is rejected.
		if (Read != 10 || Used != (int)Narrow.size())
		{
			Buffer = Start;
			return false;
		}
		*static_cast<FTransform*>(Value) = FTransform(FQuat(V[0], V[1], V[2], V[3]), FVector(V[4], V[5], V[6]), FVector(V[7], V[8], V[9]));
		return true;
	}

	template <typename T>
	UScriptStruct* Register(const TCHAR* Name, FTalmerBuildFn Build)
	{
		// Each T gets its own static, so one C++ type stands for one registered struct.
		// Registering the same T under a second name would share this slot.
		static UScriptStruct* Struct = nullptr;
		TalmerConstructStruct<T>(Struct, CorePackage, Name, nullptr, Build, (EStructFlags)(STRUCT_Native | STRUCT_CoreNative));
		return Struct;
	}
}

// Types given a build function are described field by field. Those given null list no fields here
// and rely on their pair of text functions; Guid has both.
void TalmerObjects::RegisterCoreStructs()
{
	Register<FVector>(TEXT("Vector"), [](FReflectionBuilder& B)
					  {
		B.Property(TEXT("X"), &FVector::X, CPF_Edit);
		B.Property(TEXT("Y"), &FVector::Y, CPF_Edit);
		B.Property(TEXT("Z"), &FVector::Z, CPF_Edit); });
	Register<FVector2D>(TEXT("Vector2D"), [](FReflectionBuilder& B)
						{
		B.Property(TEXT("X"), &FVector2D::X, CPF_Edit);
		B.Property(TEXT("Y"), &FVector2D::Y, CPF_Edit); });
	Register<FRotator>(TEXT("Rotator"), [](FReflectionBuilder& B)
					   {
		B.Property(TEXT("Pitch"), &FRotator::Pitch, CPF_Edit);
		B.Property(TEXT("Yaw"), &FRotator::Yaw, CPF_Edit);
		B.Property(TEXT("Roll"), &FRotator::Roll, CPF_Edit); });
	Register<FLinearColor>(TEXT("LinearColor"), [](FReflectionBuilder& B)
						   {
		B.Property(TEXT("R"), &FLinearColor::R, CPF_Edit);
		B.Property(TEXT("G"), &FLinearColor::G, CPF_Edit);
		B.Property(TEXT("B"), &FLinearColor::B, CPF_Edit);
		B.Property(TEXT("A"), &FLinearColor::A, CPF_Edit); });
	Register<FColor>(TEXT("Color"), [](FReflectionBuilder& B)
					 {
		B.Property(TEXT("B"), &FColor::B, CPF_Edit);
		B.Property(TEXT("G"), &FColor::G, CPF_Edit);
		B.Property(TEXT("R"), &FColor::R, CPF_Edit);
		B.Property(TEXT("A"), &FColor::A, CPF_Edit); });
	Register<FMargin>(TEXT("Margin"), [](FReflectionBuilder& B)
					  {
		B.Property(TEXT("Left"), &FMargin::Left, CPF_Edit);
		B.Property(TEXT("Top"), &FMargin::Top, CPF_Edit);
		B.Property(TEXT("Right"), &FMargin::Right, CPF_Edit);
		B.Property(TEXT("Bottom"), &FMargin::Bottom, CPF_Edit); });
	Register<FIntPoint>(TEXT("IntPoint"), [](FReflectionBuilder& B)
						{
		B.Property(TEXT("X"), &FIntPoint::X, CPF_Edit);
		B.Property(TEXT("Y"), &FIntPoint::Y, CPF_Edit); });
	Register<FGuid>(TEXT("Guid"), [](FReflectionBuilder& B)
					{
		B.Property(TEXT("A"), &FGuid::A, CPF_Edit);
		B.Property(TEXT("B"), &FGuid::B, CPF_Edit);
		B.Property(TEXT("C"), &FGuid::C, CPF_Edit);
		B.Property(TEXT("D"), &FGuid::D, CPF_Edit); })
		->SetNativeTextForm(&ExportGuid, &ImportGuid);
	Register<FDateTime>(TEXT("DateTime"), nullptr)->SetNativeTextForm(&ExportDateTime, &ImportDateTime);
	Register<FTransform>(TEXT("Transform"), nullptr)->SetNativeTextForm(&ExportTransform, &ImportTransform);
	Register<FSoftObjectPath>(TEXT("SoftObjectPath"), nullptr)->SetNativeTextForm(&ExportSoftPath, &ImportSoftPath);
	// The text functions cast the untyped pointer straight to FSoftObjectPath, so FSoftClassPath
	// must keep that part at its very start.
	Register<FSoftClassPath>(TEXT("SoftClassPath"), nullptr)->SetNativeTextForm(&ExportSoftPath, &ImportSoftPath);
}
