#include "UObject/NameTypes.h"

#include "Logging/LogMacros.h"

#include <deque>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace
{
	struct FCaseInsensitiveHash
	{
		SIZE_T operator()(std::u16string_view Text) const
		{
			uint64 Hash = 14695981039346656037ull;
			for (const char16_t C : Text)
			{
				Hash = (Hash ^ (uint64)FChar::ToLower(C)) * 1099511628211ull;
			}
			return (SIZE_T)Hash;
		}
	};

	struct FCaseInsensitiveEqual
	{
		bool operator()(std::u16string_view A, std::u16string_view B) const
		{
			if (A.size() != B.size())
			{
				return false;
			}
			for (SIZE_T I = 0; I < A.size(); ++I)
			{
				if (A[I] != B[I] && FChar::ToLower(A[I]) != FChar::ToLower(B[I]))
				{
					return false;
				}
			}
			return true;
		}
	};

	// Process-wide, as the engine's own name table. Entries never move or change once added,
	// so the views used as keys and the pointers handed out stay valid for the process.
	class FNameTable
	{
	public:
		static FNameTable& Get()
		{
			// Function-local: names are made during static initialisation of other files.
			static FNameTable Table;
			return Table;
		}

		uint32 FindOrAdd(std::u16string_view Text, bool bAdd)
		{
			{
				std::shared_lock<std::shared_mutex> Lock(Mutex);
				auto It = Lookup.find(Text);
				if (It != Lookup.end())
				{
					return It->second;
				}
			}
			if (!bAdd)
			{
				return 0;
			}
			std::unique_lock<std::shared_mutex> Lock(Mutex);
			auto It = Lookup.find(Text);
			if (It != Lookup.end())
			{
				return It->second; // another thread added it meanwhile
			}
			const uint32 Index = (uint32)Entries.size();
			Entries.emplace_back(Text);
			Lookup.emplace(Entries.back().View(), Index);
			return Index;
		}

		const FString& GetEntry(uint32 Index)
		{
			std::shared_lock<std::shared_mutex> Lock(Mutex);
			return Index < Entries.size() ? Entries[Index] : Entries[0];
		}

		int32 Num()
		{
			std::shared_lock<std::shared_mutex> Lock(Mutex);
			return (int32)Entries.size();
		}

	private:
		FNameTable()
		{
			// "None" is index 0, so FName(TEXT("None")) and a default FName are the same name.
			Entries.emplace_back(TEXT("None"));
			Lookup.emplace(Entries.back().View(), 0);
		}

		std::shared_mutex Mutex;
		std::deque<FString> Entries;
		std::unordered_map<std::u16string_view, uint32, FCaseInsensitiveHash, FCaseInsensitiveEqual> Lookup;
	};

	uint32 FindOrAddName(std::u16string_view Text, EFindName FindType)
	{
		if (Text.empty())
		{
			return 0;
		}
		if (Text.size() >= NAME_SIZE)
		{
			UE_LOG(LogCore, Warning, TEXT("Name of %d characters is longer than %d and becomes None"), (int32)Text.size(), NAME_SIZE - 1);
			return 0;
		}
		return FNameTable::Get().FindOrAdd(Text, FindType == FNAME_Add);
	}

	// Takes a "_<digits>" suffix off Text and returns it as an internal number, when the digits
	// are exactly what printing the number gives back (so "Foo_012" and "Foo_" stay whole) and
	// a base is left in front ("_5" stays whole: an empty base would read back as "None_5").
	int32 SplitNumber(std::u16string_view& Text)
	{
		SIZE_T Digits = 0;
		while (Digits < Text.size() && Text[Text.size() - 1 - Digits] >= u'0' && Text[Text.size() - 1 - Digits] <= u'9')
		{
			++Digits;
		}
		if (Digits == 0 || Digits + 2 > Text.size() || Text[Text.size() - 1 - Digits] != u'_')
		{
			return NAME_NO_NUMBER_INTERNAL;
		}
		const std::u16string_view Suffix = Text.substr(Text.size() - Digits);
		if ((Digits > 1 && Suffix[0] == u'0') || Digits > 10)
		{
			return NAME_NO_NUMBER_INTERNAL;
		}
		int64 Value = 0;
		for (const char16_t C : Suffix)
		{
			Value = Value * 10 + (C - u'0');
		}
		// The internal number is one more than the suffix and must still fit.
		if (Value >= (int64)std::numeric_limits<int32>::max())
		{
			return NAME_NO_NUMBER_INTERNAL;
		}
		Text = Text.substr(0, Text.size() - Digits - 1);
		return NAME_EXTERNAL_TO_INTERNAL((int32)Value);
	}

	bool IsNoneText(std::u16string_view Text)
	{
		return FCaseInsensitiveEqual()(Text, u"None");
	}
}

void FName::InitFromText(std::u16string_view Text, EFindName FindType)
{
	// The length limit is on the base, as for FName(Base, Number), so every name reads back
	// from its own text.
	Number = SplitNumber(Text);
	ComparisonIndex = DisplayIndex = FindOrAddName(Text, FindType);
	if (ComparisonIndex == 0 && !IsNoneText(Text))
	{
		Number = NAME_NO_NUMBER_INTERNAL; // a base that was not found, or refused, is None itself
	}
}

void FName::InitFromBase(std::u16string_view Base, int32 InNumber)
{
	if (InNumber == NAME_NO_NUMBER_INTERNAL)
	{
		InitFromText(Base, FNAME_Add);
		return;
	}
	ComparisonIndex = DisplayIndex = FindOrAddName(Base, FNAME_Add);
	// An overlong base is refused and the whole name with it.
	Number = Base.size() >= NAME_SIZE ? NAME_NO_NUMBER_INTERNAL : InNumber;
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	InitFromText(Name ? std::u16string_view(Name) : std::u16string_view(), FindType);
}

FName::FName(const char* Utf8Name, EFindName FindType)
{
	const std::u16string Converted = StringConv::Utf8ToUtf16(Utf8Name ? Utf8Name : "");
	InitFromText(Converted, FindType);
}

FName::FName(const FString& Name, EFindName FindType)
{
	InitFromText(Name.View(), FindType);
}

FName::FName(const TCHAR* Base, int32 InNumber)
{
	InitFromBase(Base ? std::u16string_view(Base) : std::u16string_view(), InNumber);
}

FName::FName(const char* Utf8Base, int32 InNumber)
{
	const std::u16string Converted = StringConv::Utf8ToUtf16(Utf8Base ? Utf8Base : "");
	InitFromBase(Converted, InNumber);
}

FName::FName(const FString& Base, int32 InNumber)
{
	InitFromBase(Base.View(), InNumber);
}

FString FName::ToString() const
{
	const FString& Plain = FNameTable::Get().GetEntry(DisplayIndex);
	if (Number == NAME_NO_NUMBER_INTERNAL)
	{
		return Plain;
	}
	std::u16string Out;
	Out.reserve((SIZE_T)Plain.Len() + 12);
	Out += Plain.View();
	Out += u'_';
	// Widened so that no stored number, however odd, overflows when printed.
	int64 Suffix = (int64)Number - 1;
	if (Suffix < 0)
	{
		Out += u'-';
		Suffix = -Suffix;
	}
	char16_t Digits[20];
	int32 Count = 0;
	do
	{
		Digits[Count++] = (char16_t)(u'0' + Suffix % 10);
		Suffix /= 10;
	} while (Suffix != 0);
	while (Count > 0)
	{
		Out += Digits[--Count];
	}
	return FString(std::move(Out));
}

const TCHAR* FName::GetPlainNameString() const
{
	return *FNameTable::Get().GetEntry(DisplayIndex);
}

int32 FName::Compare(const FName& Other) const
{
	if (*this == Other)
	{
		return 0;
	}
	int32 Result;
	if (Number == NAME_NO_NUMBER_INTERNAL && Other.Number == NAME_NO_NUMBER_INTERNAL)
	{
		FNameTable& Table = FNameTable::Get();
		Result = Table.GetEntry(DisplayIndex).Compare(Table.GetEntry(Other.DisplayIndex), ESearchCase::IgnoreCase);
	}
	else
	{
		Result = ToString().Compare(Other.ToString(), ESearchCase::IgnoreCase);
	}
	// Unequal names never compare as equal, or sorted sets would merge them.
	if (Result == 0)
	{
		Result = FastLess(Other) ? -1 : 1;
	}
	return Result;
}

bool FName::IsEqual(const FName& Other, ESearchCase::Type Case) const
{
	// Each name keeps one spelling, so equal names are equal under either rule.
	return *this == Other;
}

int32 FName::GetNameTableSize()
{
	return FNameTable::Get().Num();
}

FString FName::NameToDisplayString(const FString& InDisplayName, bool bIsBool)
{
	const std::u16string& Source = InDisplayName.GetStd();
	SIZE_T Start = 0;
	// Booleans are named bSomething; the b is the type tag, not part of the words.
	if (bIsBool && Source.size() > 1 && Source[0] == u'b' && FChar::IsUpper(Source[1]))
	{
		Start = 1;
	}

	std::u16string Out;
	Out.reserve(Source.size() + 8);
	auto AddSpace = [&Out]()
	{
		if (!Out.empty() && Out.back() != u' ')
		{
			Out += u' ';
		}
	};

	for (SIZE_T I = Start; I < Source.size(); ++I)
	{
		const TCHAR C = Source[I];
		if (C == u'_' || FChar::IsWhitespace(C))
		{
			AddSpace();
			continue;
		}
		const TCHAR Prev = I > Start ? Source[I - 1] : 0;
		const TCHAR Next = I + 1 < Source.size() ? Source[I + 1] : 0;
		const bool bPrevIsLetter = FChar::IsUpper(Prev) || FChar::IsLower(Prev);
		if (FChar::IsUpper(C))
		{
			// A capital starts a word after a small letter ("OpenMap"), and ends a run of
			// capitals or digits when a small letter follows it ("HUDScale", "Player1Score").
			const bool bAfterLower = FChar::IsLower(Prev);
			const bool bEndsRun = (FChar::IsUpper(Prev) || FChar::IsDigit(Prev)) && FChar::IsLower(Next);
			if (bAfterLower || bEndsRun)
			{
				AddSpace();
			}
		}
		else if (FChar::IsDigit(C) && bPrevIsLetter)
		{
			AddSpace(); // "Texture2D" -> "Texture 2D"
		}
		Out += C;
	}
	while (!Out.empty() && Out.back() == u' ')
	{
		Out.pop_back();
	}
	if (!Out.empty())
	{
		Out[0] = FChar::ToUpper(Out[0]);
	}
	return FString(std::move(Out));
}
