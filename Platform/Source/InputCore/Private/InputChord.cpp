/*
 * Compares two key chords by key and modifiers, and builds a chord's display label.
 */
#include "Framework/Commands/InputChord.h"

FInputChord::ERelationshipType FInputChord::GetRelationship(const FInputChord& Other) const
{
	if (Key != Other.Key)
	{
		return ERelationshipType::None;
	}
	if (*this == Other)
	{
		return ERelationshipType::Same;
	}
	const bool bMine[] = {bShift, bCtrl, bAlt, bCmd};
	const bool bTheirs[] = {Other.bShift, Other.bCtrl, Other.bAlt, Other.bCmd};
	bool bMineHasExtra = false;
	bool bTheirsHasExtra = false;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Ctrl+Shift+S against Ctrl+S sets only bMineHasExtra and gives Masks; asked the other way
		// round it gives Masked.
		bMineHasExtra |= bMine[Index] && !bTheirs[Index];
		bTheirsHasExtra |= bTheirs[Index] && !bMine[Index];
	}
	if (bMineHasExtra && !bTheirsHasExtra)
	{
		return ERelationshipType::Masks;
	}
	if (bTheirsHasExtra && !bMineHasExtra)
	{
		return ERelationshipType::Masked;
	}
	// Each side holds a modifier the other lacks, as with Ctrl+S against Alt+S.
	return ERelationshipType::None;
}

FText FInputChord::GetInputText(bool bLongDisplayName) const
{
	// The modifier order is fixed, so Shift plus Ctrl reads "Ctrl+Shift+".
	FString Text;
	if (bCtrl)
	{
		Text += TEXT("Ctrl+");
	}
	if (bCmd)
	{
		Text += TEXT("Cmd+");
	}
	if (bAlt)
	{
		Text += TEXT("Alt+");
	}
	if (bShift)
	{
		Text += TEXT("Shift+");
	}
	Text += Key.GetDisplayName(bLongDisplayName).ToString();
	return FText::AsCultureInvariant(Text);
}
