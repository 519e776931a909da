#include "UObject/NameTypes.h"

#include "Logging/LogMacros.h"

#include <deque>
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
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	ComparisonIndex = DisplayIndex = FindOrAddName(Name ? std::u16string_view(Name) : std::u16string_view(), FindType);
}

FName::FName(const char* Utf8Name, EFindName FindType)
{
	const std::u16string Converted = StringConv::Utf8ToUtf16(Utf8Name ? Utf8Name : "");
	ComparisonIndex = DisplayIndex = FindOrAddName(Converted, FindType);
}

FName::FName(const FString& Name, EFindName FindType)
{
	ComparisonIndex = DisplayIndex = FindOrAddName(Name.View(), FindType);
}

FString FName::ToString() const
{
	return FNameTable::Get().GetEntry(DisplayIndex);
}

const TCHAR* FName::GetPlainNameString() const
{
	return *FNameTable::Get().GetEntry(DisplayIndex);
}

int32 FName::Compare(const FName& Other) const
{
	if (ComparisonIndex == Other.ComparisonIndex)
	{
		return 0;
	}
	FNameTable& Table = FNameTable::Get();
	return Table.GetEntry(DisplayIndex).Compare(Table.GetEntry(Other.DisplayIndex), ESearchCase::IgnoreCase);
}

bool FName::IsEqual(const FName& Other, ESearchCase::Type Case) const
{
	// Each name keeps one spelling, so equal indices are equal under either rule.
	return ComparisonIndex == Other.ComparisonIndex;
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
