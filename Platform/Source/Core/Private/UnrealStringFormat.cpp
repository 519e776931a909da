// FString's formatting: the printf-style Printf (flags, width, precision and length modifiers,
// wide strings for %s, never writing through %n) and the ordered-argument Format, which inserts
// each argument verbatim.
#include "Containers/UnrealString.h"

#include "UnrealStringInternal.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

using namespace UnrealStringInternal;

namespace
{
	// Selects the type FormatV reads from the argument list for a conversion. None covers the
	// plain forms, which read int, unsigned or double.
	enum class ELengthModifier
	{
		None,
		Char,
		Short,
		Long,
		LongLong,
		Size,
		IntMax,
		PtrDiff,
		LongDouble
	};

	// Pads %c and %s here because snprintf handles only narrow text. Width counts UTF-16 units;
	// when none was given it is -1, so Pad is negative and nothing is added. Width 5 with "abc"
	// gives Pad 2.
	void AppendPadded(std::u16string& Out, std::u16string_view Text, int32 Width, bool bLeftJustify)
	{
		const int32 Pad = Width - (int32)Text.size();
		if (Pad > 0 && !bLeftJustify)
		{
			Out.append((SIZE_T)Pad, u' ');
		}
		Out += Text;
		if (Pad > 0 && bLeftJustify)
		{
			Out.append((SIZE_T)Pad, u' ');
		}
	}

	// Formats one numeric conversion through snprintf, with its flags, width and precision.
	template <typename T>
	void AppendNumber(std::u16string& Out, const std::string& FormatSpec, T Value)
	{
		char Stack[128];
		// snprintf returns the full length without the terminator, even when the buffer was too
		// small to hold it.
		const int32 Needed = std::snprintf(Stack, sizeof(Stack), FormatSpec.c_str(), Value);
		if (Needed < 0)
		{
			return;
		}
		// Strictly less, because the terminator takes a byte: 127 characters fit, 128 go to the
		// heap.
		if (Needed < (int32)sizeof(Stack))
		{
			AppendAscii(Out, Stack, Needed);
			return;
		}
		std::string Heap((SIZE_T)Needed + 1, '\0');
		std::snprintf(Heap.data(), Heap.size(), FormatSpec.c_str(), Value);
		AppendAscii(Out, Heap.data(), Needed);
	}

	// Walks Format once, copying plain text and parsing each specifier into flags, width,
	// precision and length. Numbers and pointers are handed to snprintf through a rebuilt narrow
	// specifier; %c and %s are laid out here. Arguments must be taken strictly in order: star
	// width, star precision, then the value. A null Format gives an empty string.
	FString FormatV(const TCHAR* Format, va_list Args)
	{
		std::u16string Out;
		if (!Format)
		{
			return FString();
		}
		const TCHAR* P = Format;
		while (*P)
		{
			if (*P != u'%')
			{
				Out += *P++;
				continue;
			}
			const TCHAR* SpecStart = P++;
			if (*P == u'%')
			{
				Out += u'%';
				++P;
				continue;
			}

			std::string Flags;
			bool bLeftJustify = false;
			while (*P == u'-' || *P == u'+' || *P == u' ' || *P == u'#' || *P == u'0')
			{
				// Kept apart from Flags because AppendPadded needs it, while snprintf reads the
				// '-' in the text.
				bLeftJustify = bLeftJustify || *P == u'-';
				Flags += (char)*P++;
			}
			int32 Width = -1;
			if (*P == u'*')
			{
				Width = va_arg(Args, int);
				if (Width < 0)
				{
					// As in C, a negative star width means left-justify with its absolute value:
					// -8 becomes the flag '-' and width 8. INT_MIN has no positive counterpart, so
					// it maps to INT_MAX.
					bLeftJustify = true;
					Flags += '-';
					Width = Width == INT_MIN ? INT_MAX : -Width;
				}
				++P;
			}
			else if (FChar::IsDigit(*P))
			{
				Width = 0;
				while (FChar::IsDigit(*P))
				{
					// Once the value reaches 100000, further digits are consumed but ignored, so
					// it never exceeds 999999 and cannot overflow.
					Width = Width < 100000 ? Width * 10 + (*P - u'0') : Width;
					++P;
				}
			}
			int32 Precision = -1;
			if (*P == u'.')
			{
				++P;
				// A dot with no digits after it means precision 0, as in C.
				Precision = 0;
				if (*P == u'*')
				{
					// A negative value here counts as no precision: it is left out of FormatSpec
					// and does not cut a string.
					Precision = va_arg(Args, int);
					++P;
				}
				else
				{
					while (FChar::IsDigit(*P))
					{
						Precision = Precision < 100000 ? Precision * 10 + (*P - u'0') : Precision;
						++P;
					}
				}
			}
			ELengthModifier Length = ELengthModifier::None;
			// Stays empty for h and hh, because those values are narrowed before the call and then
			// passed as int or unsigned.
			std::string LengthText;
			if (*P == u'h')
			{
				++P;
				Length = ELengthModifier::Short;
				if (*P == u'h')
				{
					++P;
					Length = ELengthModifier::Char;
				}
			}
			else if (*P == u'l')
			{
				++P;
				Length = ELengthModifier::Long;
				LengthText = "l";
				if (*P == u'l')
				{
					++P;
					Length = ELengthModifier::LongLong;
					LengthText = "ll";
				}
			}
			else if (*P == u'z')
			{
				++P;
				Length = ELengthModifier::Size;
				LengthText = "z";
			}
			else if (*P == u'j')
			{
				++P;
				Length = ELengthModifier::IntMax;
				LengthText = "j";
			}
			else if (*P == u't')
			{
				++P;
				Length = ELengthModifier::PtrDiff;
				LengthText = "t";
			}
			else if (*P == u'L')
			{
				++P;
				Length = ELengthModifier::LongDouble;
				LengthText = "L";
			}
			else if (*P == u'I' && P[1] == u'6' && P[2] == u'4')
			{
				// The Microsoft spelling of ll, as in %I64d. The && chain reads each character
				// only after the one before it matched, so it cannot run past the terminator.
				P += 3;
				Length = ELengthModifier::LongLong;
				LengthText = "ll";
			}

			const TCHAR Conversion = *P;
			if (Conversion == 0)
			{
				// A dangling specifier is shown as written.
				Out.append(SpecStart, P);
				break;
			}
			// Stepping past the conversion first lets the default case copy the whole specifier,
			// its last letter included.
			++P;

			// Stars are replaced by their values, so snprintf needs just one argument: "%*.2f"
			// with width 8 becomes "%8.2f".
			std::string FormatSpec = "%" + Flags;
			if (Width >= 0)
			{
				FormatSpec += std::to_string(Width);
			}
			if (Precision >= 0)
			{
				FormatSpec += "." + std::to_string(Precision);
			}

			switch (Conversion)
			{
				case u'd':
				case u'i':
				{
					FormatSpec += LengthText + "d";
					// The type given to va_arg must match what the caller passed, or this value
					// and the ones after it are misread.
					switch (Length)
					{
						case ELengthModifier::Long:
							AppendNumber(Out, FormatSpec, va_arg(Args, long));
							break;
						case ELengthModifier::LongLong:
							AppendNumber(Out, FormatSpec, va_arg(Args, long long));
							break;
						case ELengthModifier::Size:
							AppendNumber(Out, FormatSpec, va_arg(Args, ssize_t));
							break;
						case ELengthModifier::IntMax:
							AppendNumber(Out, FormatSpec, va_arg(Args, intmax_t));
							break;
						case ELengthModifier::PtrDiff:
							AppendNumber(Out, FormatSpec, va_arg(Args, ptrdiff_t));
							break;
						case ELengthModifier::Char:
							// Variadic calls promote small integers to int, so the value is cut
							// back here: 300 with %hhd prints 44.
							AppendNumber(Out, FormatSpec, (int)(signed char)va_arg(Args, int));
							break;
						case ELengthModifier::Short:
							AppendNumber(Out, FormatSpec, (int)(short)va_arg(Args, int));
							break;
						default:
							AppendNumber(Out, FormatSpec, va_arg(Args, int));
							break;
					}
					break;
				}
				case u'u':
				case u'x':
				case u'X':
				case u'o':
				{
					FormatSpec += LengthText;
					FormatSpec += (char)Conversion;
					switch (Length)
					{
						case ELengthModifier::Long:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned long));
							break;
						case ELengthModifier::LongLong:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned long long));
							break;
						case ELengthModifier::Size:
							AppendNumber(Out, FormatSpec, va_arg(Args, size_t));
							break;
						case ELengthModifier::IntMax:
							AppendNumber(Out, FormatSpec, va_arg(Args, uintmax_t));
							break;
						case ELengthModifier::PtrDiff:
							AppendNumber(Out, FormatSpec, va_arg(Args, ptrdiff_t));
							break;
						case ELengthModifier::Char:
							// Narrowing drops the sign-extended upper bits, so -1 with %hhx prints
							// ff.
							AppendNumber(Out, FormatSpec, (unsigned)(unsigned char)va_arg(Args, unsigned));
							break;
						case ELengthModifier::Short:
							AppendNumber(Out, FormatSpec, (unsigned)(unsigned short)va_arg(Args, unsigned));
							break;
						default:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned));
							break;
					}
					break;
				}
				case u'f':
				case u'F':
				case u'e':
				case u'E':
				case u'g':
				case u'G':
				case u'a':
				case u'A':
				{
					if (Length == ELengthModifier::LongDouble)
					{
						FormatSpec += "L";
						FormatSpec += (char)Conversion;
						AppendNumber(Out, FormatSpec, va_arg(Args, long double));
					}
					else
					{
						// Other length modifiers are dropped: %lf and %f both read a double, to
						// which a variadic float is promoted.
						FormatSpec += (char)Conversion;
						AppendNumber(Out, FormatSpec, va_arg(Args, double));
					}
					break;
				}
				case u'p':
				{
					FormatSpec += "p";
					AppendNumber(Out, FormatSpec, va_arg(Args, void*));
					break;
				}
				case u'c':
				{
					// A TCHAR arrives promoted to int, so it is read as int and narrowed.
					const TCHAR Char = (TCHAR)va_arg(Args, int);
					AppendPadded(Out, std::u16string_view(&Char, 1), Width, bLeftJustify);
					break;
				}
				case u's':
				{
					const TCHAR* Str = va_arg(Args, const TCHAR*);
					std::u16string_view Text = Str ? std::u16string_view(Str) : std::u16string_view(u"(null)");
					if (Precision >= 0 && (SIZE_T)Precision < Text.size())
					{
						SIZE_T Cut = (SIZE_T)Precision;
						// Avoids cutting a surrogate pair in half: precision 1 on text that starts
						// with a pair yields nothing rather than a lone half.
						if (Cut > 0 && FChar::IsHighSurrogate(Text[Cut - 1]) && FChar::IsLowSurrogate(Text[Cut]))
						{
							--Cut;
						}
						Text = Text.substr(0, Cut);
					}
					AppendPadded(Out, Text, Width, bLeftJustify);
					break;
				}
				// Taking the pointer keeps the later arguments in step; nothing is appended.
				case u'n':
				{
					// Writing through a format is never wanted here; the argument is skipped.
					(void)va_arg(Args, void*);
					break;
				}
				// No value argument is consumed here, though a star width or precision already has
				// been.
				default:
					// Unknown conversion: keep the text so the mistake is visible.
					Out.append(SpecStart, P);
					break;
			}
		}
		return FString(std::move(Out));
	}
}

FString FString::Printf(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	FString Result = FormatV(Format, Args);
	va_end(Args);
	return Result;
}

// Takes the same path through FormatV as Printf, with the same handling of unknown conversions.
FString FString::PrintfUnchecked(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	FString Result = FormatV(Format, Args);
	va_end(Args);
	return Result;
}

// With arguments "a" and "b", "{1}-{0}" gives "b-a". Braces that don't form a valid index, such as
// "{}", "{x}" or an N beyond the array, are copied as they stand.
FString FString::Format(const TCHAR* Format, const TArray<FString>& OrderedArgs)
{
	// "{N}" takes argument N verbatim; the inserted text is never scanned again.
	std::u16string Out;
	if (!Format)
	{
		return FString();
	}
	const std::u16string_view Text(Format);
	SIZE_T I = 0;
	while (I < Text.size())
	{
		if (Text[I] == u'{')
		{
			SIZE_T J = I + 1;
			int64 Index = 0;
			// The bound keeps Index small. For "{12345678}" it stops after seven digits, the next
			// character is not a brace, and the text stays literal.
			while (J < Text.size() && FChar::IsDigit(Text[J]) && Index < 1000000)
			{
				Index = Index * 10 + (Text[J] - u'0');
				++J;
			}
			if (J > I + 1 && J < Text.size() && Text[J] == u'}' && Index < OrderedArgs.Num())
			{
				Out += OrderedArgs[(int32)Index].GetStd();
				I = J + 1;
				continue;
			}
		}
		// After a failed match just this one character is copied, so "{{0}" gives a brace followed
		// by argument 0.
		Out += Text[I++];
	}
	return FString(std::move(Out));
}
