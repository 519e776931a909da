#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// Text that reaches this game from outside (other players' names and chat, names of servers
// heard on the network, reasons a server gives) goes through one cleaning before it is shown to
// anyone, and through one escaping before it is logged, so such text can never forge a line,
// reorder what surrounds it, hide itself or stack marks over its neighbours.
namespace OutsideText
{
	// Combining marks kept on one base letter: enough for the accents and vowel signs of real
	// names, too few to pile a tower over the rows around it.
	constexpr int32 MaxMarksPerLetter = 3;

	// The text with line breaks and tabs (the C0 ones, U+0085, U+2028, U+2029) turned into one
	// space, so words on both sides of a break stay apart; every other control (C0, DEL, C1),
	// bidirectional embedding, override, isolate and mark, zero-width and other invisible format
	// character, byte-order mark, noncharacter and unpaired surrogate removed; combining marks
	// past MaxMarksPerLetter on one letter, and any not on a letter (at the start, after white
	// space), removed; white space trimmed at both ends; and the rest cut to MaxCharacters
	// characters (code points, so a surrogate pair is never split; negative counts as 0).
	FString Clean(const FString& Text, int32 MaxCharacters);

	// The text for a log line: every character Clean would take out or turn into a space written
	// as an escape (\n, \t, \x1B, \u{202E}), so that a line holds exactly one record and no
	// terminal sees a control sequence.
	FString EscapeForLog(const FString& Text);

	// True for a character Clean removes or replaces (a code point, not a UTF-16 unit).
	bool IsUnsafe(uint32 CodePoint);
	bool IsCombiningMark(uint32 CodePoint);
}
