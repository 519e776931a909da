/*
 * Holds the process's command line as one string, beside the first one set, and converts between
 * such a string and separate arguments. BuildFromArgV joins arguments into a line, and Parse
 * splits a line into words and switches. Get and GetOriginal point into the shared state, so a
 * later Set or Append can leave an earlier pointer dangling.
 */
#include "Misc/CommandLine.h"

#include "Misc/Parse.h"

namespace
{
	struct FCommandLineState
	{
		FString Current;
		FString Original;
		bool bInitialized = false;
	};

	FCommandLineState& State()
	{
		static FCommandLineState Instance;
		return Instance;
	}

	bool HasWhitespace(const FString& Text)
	{
		for (TCHAR C : Text.GetStd())
		{
			if (FChar::IsWhitespace(C))
			{
				return true;
			}
		}
		return false;
	}
}

const TCHAR* FCommandLine::Get()
{
	return *State().Current;
}

const TCHAR* FCommandLine::GetOriginal()
{
	return *State().Original;
}

bool FCommandLine::IsInitialized()
{
	return State().bInitialized;
}

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
	FCommandLineState& Line = State();
	Line.Current = FString(NewCommandLine);
	// Only the first Set fixes the original line; later ones replace the current line alone.
	if (!Line.bInitialized)
	{
		Line.Original = Line.Current;
		Line.bInitialized = true;
	}
	return true;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
	State().Current += AppendString;
}

FString FCommandLine::BuildFromArgV(const TCHAR* Prefix, int32 ArgC, char** ArgV, const TCHAR* Suffix)
{
	FString Result(Prefix);
	// Starts at 1 because ArgV[0] is by convention the program itself.
	for (int32 Index = 1; Index < ArgC && ArgV; ++Index)
	{
		if (!ArgV[Index])
		{
			continue;
		}
		FString Argument(ArgV[Index]);
		if (HasWhitespace(Argument))
		{
			// "-key=a b" keeps the key outside the quotes so FParse::Value still finds it.
			int32 Equals = INDEX_NONE;
			const int32 Found = (int32)Argument.GetStd().find(u'=');
			if (Found >= 0 && (Argument.GetStd()[0] == u'-' || Argument.GetStd()[0] == u'/'))
			{
				Equals = Found;
			}
			if (Equals != INDEX_NONE)
			{
				Argument = Argument.Left(Equals + 1) + TEXT("\"") + Argument.Mid(Equals + 1) + TEXT("\"");
			}
			else
			{
				Argument = FString(TEXT("\"")) + Argument + TEXT("\"");
			}
		}
		if (!Result.IsEmpty())
		{
			Result += TEXT(" ");
		}
		Result += Argument;
	}
	if (Suffix && *Suffix)
	{
		if (!Result.IsEmpty())
		{
			Result += TEXT(" ");
		}
		Result += Suffix;
	}
	return Result;
}

void FCommandLine::Parse(const TCHAR* CmdLine, TArray<FString>& Tokens, TArray<FString>& Switches)
{
	if (!CmdLine)
	{
		return;
	}
	FString Token;
	for (;;)
	{
		while (*CmdLine && FChar::IsWhitespace(*CmdLine))
		{
			++CmdLine;
		}
		// Decided before quotes are removed, so a quoted "/tmp/a b" is a word, not a switch.
		const bool bSwitch = *CmdLine == u'-' || *CmdLine == u'/';
		// Token has to move CmdLine past what it read, as nothing else here does; the loop ends
		// when it finds no more.
		if (!FParse::Token(CmdLine, Token, false))
		{
			break;
		}
		if (bSwitch)
		{
			// One leading character is dropped, so "-key=5" is added as "key=5" and "--x" as "-x".
			Switches.Add(Token.Mid(1));
		}
		else
		{
			Tokens.Add(Token);
		}
	}
}

void FCommandLine::ResetForTests()
{
	State() = FCommandLineState();
}
