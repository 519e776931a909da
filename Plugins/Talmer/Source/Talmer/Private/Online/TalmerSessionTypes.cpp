/*
 * Decides which sessions a player sees in a list and in what order, and checks a typed password.
 * FilterAndSort copies the sessions that pass the filter, then sorts them by one key, with the
 * server name settling ties.
 */
#include "Online/TalmerSessionTypes.h"

#include "Online/TalmerSessionSubsystem.h"

bool FTalmerSessionResult::PassesFilter(const FTalmerSessionFilter& Filter) const
{
	// A MaxPlayers of 0 or less never counts as full; otherwise an entry with 0 of 0 players would
	// be hidden.
	if (Filter.bHideFull && MaxPlayers > 0 && Players >= MaxPlayers)
	{
		return false;
	}
	if (Filter.bHidePrivate && bPasswordProtected)
	{
		return false;
	}
	if (Filter.bHideIncompatible && !bCompatible)
	{
		return false;
	}
	if (Filter.bHideInProgress && !bInLobby)
	{
		return false;
	}
	// A negative index lets every map through, while 0 is a real choice. The mode below follows
	// the same rule.
	if (Filter.MapIndex >= 0 && Filter.MapIndex != MapIndex)
	{
		return false;
	}
	if (Filter.ModeIndex >= 0 && Filter.ModeIndex != ModeIndex)
	{
		return false;
	}
	// A limit below 1 switches the test off. The limit itself still passes: 100 keeps a ping of
	// 100 and hides 101.
	if (Filter.MaxPing >= 1 && PingMs > Filter.MaxPing)
	{
		return false;
	}
	const FString Text = Filter.SearchText.TrimStartAndEnd();
	if (!Text.IsEmpty() && !ServerName.Contains(Text, ESearchCase::IgnoreCase) && !MapName.ToString().Contains(Text, ESearchCase::IgnoreCase) && !ModeName.ToString().Contains(Text, ESearchCase::IgnoreCase))
	{
		return false;
	}
	return true;
}

bool FTalmerSessionResult::CheckPassword(const FString& Password) const
{
	if (PasswordHash.IsEmpty())
	{
		return true;
	}
	// An empty entry is refused before any hashing; otherwise it is hashed with this session's own
	// salt.
	return !Password.IsEmpty() && UTalmerSessionSubsystem::HashPassword(PasswordSalt, Password).Equals(PasswordHash, ESearchCase::IgnoreCase);
}

namespace TalmerSessions
{
	namespace
	{
		// Returns a negative number when A comes first in ascending order and 0 on a tie. Equal
		// player counts are settled by capacity, so 4 of 8 comes before 4 of 16.
		int32 CompareByKey(const FTalmerSessionResult& A, const FTalmerSessionResult& B, ETalmerSessionSort By)
		{
			switch (By)
			{
				case ETalmerSessionSort::Name:
					return A.ServerName.Compare(B.ServerName, ESearchCase::IgnoreCase);
				// Display names are the player's language: they sort as that language does, so
				// "Ärger" stands with the a's in German, not after "Zeche".
				case ETalmerSessionSort::Map:
					return A.MapName.CompareToCaseIgnored(B.MapName);
				case ETalmerSessionSort::Mode:
					return A.ModeName.CompareToCaseIgnored(B.ModeName);
				case ETalmerSessionSort::Players:
					if (A.Players != B.Players)
					{
						return A.Players < B.Players ? -1 : 1;
					}
					return A.MaxPlayers == B.MaxPlayers ? 0 : (A.MaxPlayers < B.MaxPlayers ? -1 : 1);
				case ETalmerSessionSort::Ping:
					return A.PingMs == B.PingMs ? 0 : (A.PingMs < B.PingMs ? -1 : 1);
			}
			return 0;
		}
	}

	bool IsBefore(const FTalmerSessionResult& A, const FTalmerSessionResult& B, ETalmerSessionSort By, bool bDescending)
	{
		const int32 Order = CompareByKey(A, B, By);
		if (Order != 0)
		{
			// Descending flips the test instead of negating the result, so equal entries are never
			// before each other, as a sort requires.
			return bDescending ? Order > 0 : Order < 0;
		}
		if (By == ETalmerSessionSort::Name)
		{
			return false;
		}
		// Ties stay in ascending name order whatever bDescending says: with equal pings "Alpha"
		// stands above "Beta" both ways.
		return A.ServerName.Compare(B.ServerName, ESearchCase::IgnoreCase) < 0;
	}

	void Sort(TArray<FTalmerSessionResult>& Sessions, ETalmerSessionSort By, bool bDescending)
	{
		// Stable, so entries equal in key and name keep the order they came in.
		Sessions.StableSort([By, bDescending](const FTalmerSessionResult& A, const FTalmerSessionResult& B)
							{ return IsBefore(A, B, By, bDescending); });
	}

	TArray<FTalmerSessionResult> FilterAndSort(const TArray<FTalmerSessionResult>& Sessions, const FTalmerSessionFilter& Filter)
	{
		TArray<FTalmerSessionResult> Kept;
		Kept.Reserve(Sessions.Num());
		for (const FTalmerSessionResult& Session : Sessions)
		{
			if (Session.PassesFilter(Filter))
			{
				Kept.Add(Session);
			}
		}
		Sort(Kept, Filter.SortBy, Filter.bSortDescending);
		return Kept;
	}
}
