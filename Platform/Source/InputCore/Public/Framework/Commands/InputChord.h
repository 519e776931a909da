#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

#include "InputChord.generated.h"

// A key with the modifier keys that must be held with it (Ctrl+S). Either Shift (left or
// right) satisfies bShift; the same for the others.
USTRUCT(BlueprintType)
struct INPUTCORE_API FInputChord
{
	GENERATED_BODY()

	// How two chords on the same key relate when both could fire.
	enum class ERelationshipType : uint8
	{
		// Different keys, or modifier sets that neither contains.
		None,
		Same,
		// This chord's modifiers are a strict subset of the other's: the other one wins.
		Masked,
		// This chord's modifiers are a strict superset of the other's: this one wins.
		Masks,
	};

	FInputChord() = default;
	FInputChord(const FKey InKey)
		: Key(InKey) {}
	FInputChord(const FKey InKey, bool bInShift, bool bInCtrl, bool bInAlt, bool bInCmd)
		: Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
	{
	}

	bool IsValidChord() const { return Key.IsValid() && !Key.IsModifierKey(); }
	bool HasAnyModifierKeys() const { return bShift || bCtrl || bAlt || bCmd; }
	bool NeedsShift() const { return bShift; }
	bool NeedsControl() const { return bCtrl; }
	bool NeedsAlt() const { return bAlt; }
	bool NeedsCommand() const { return bCmd; }
	ERelationshipType GetRelationship(const FInputChord& Other) const;
	// "Ctrl+Shift+S"; the key's long or short display name.
	FText GetInputText(bool bLongDisplayName = true) const;
	FText GetKeyText(bool bLongDisplayName = true) const { return Key.GetDisplayName(bLongDisplayName); }

	friend bool operator==(const FInputChord& A, const FInputChord& B)
	{
		return A.Key == B.Key && A.bShift == B.bShift && A.bCtrl == B.bCtrl && A.bAlt == B.bAlt && A.bCmd == B.bCmd;
	}
	friend bool operator!=(const FInputChord& A, const FInputChord& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FInputChord& Chord)
	{
		return GetTypeHash(Chord.Key) ^ ((Chord.bShift ? 1u : 0u) | (Chord.bCtrl ? 2u : 0u) | (Chord.bAlt ? 4u : 0u) | (Chord.bCmd ? 8u : 0u)) << 28;
	}

	UPROPERTY(EditAnywhere)
	FKey Key;

	UPROPERTY(EditAnywhere)
	bool bShift = false;

	UPROPERTY(EditAnywhere)
	bool bCtrl = false;

	UPROPERTY(EditAnywhere)
	bool bAlt = false;

	UPROPERTY(EditAnywhere)
	bool bCmd = false;
};
