#pragma once

#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"

#include "InputCoreTypes.generated.h"

struct FKeyDetails;

// What happened to a key in one input event. Axis events carry a value instead of an edge.
enum EInputEvent : uint8
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5,
};

// A key, button or axis of any input device, known by its name. Two keys are the same key when
// their names are equal (in any case). A name that no device declares still round-trips through
// config text, but the key is not valid.
USTRUCT(BlueprintType)
struct INPUTCORE_API FKey
{
	GENERATED_BODY()

	FKey() = default;
	FKey(const FName InName)
		: KeyName(InName) {}
	FKey(const TCHAR* InName)
		: KeyName(InName) {}
	FKey(const char* InName)
		: KeyName(InName) {}

	// A key with a name that some device declares.
	bool IsValid() const;
	bool IsModifierKey() const;
	bool IsGamepadKey() const;
	bool IsTouch() const;
	bool IsMouseButton() const;
	// A button that also reports a 0..1 value while it is held.
	bool IsButtonAxis() const;
	bool IsAxis1D() const;
	bool IsAxis2D() const;
	bool IsAxis3D() const;
	// One float value per sample (the 1D axes).
	bool IsFloatAxis() const;
	// Several float values per sample (the 2D and 3D axes).
	bool IsVectorAxis() const;
	// A key that only presses and releases (no axis of any kind).
	bool IsDigital() const;
	bool IsAnalog() const;
	bool IsBindableInBlueprints() const;
	bool ShouldUpdateAxisWithoutSamples() const;

	// The long form by default ("Space Bar", "Left Mouse Button"); the short form when asked and
	// the key has one ("Space", "Esc"), else the long one. Unknown keys show their name.
	FText GetDisplayName(bool bLongDisplayName = true) const;
	// As the engine does: the long display name, not the key's name (use GetFName for that).
	FString ToString() const;
	FName GetFName() const { return KeyName; }
	FName GetMenuCategory() const;
	// Null for keys that no device declares.
	TSharedPtr<FKeyDetails> GetKeyDetails() const;

	// Config text: the bare key name ("SpaceBar"), "None" for no key. Import also takes a quoted
	// name and the struct form (KeyName="SpaceBar").
	bool ExportTextItem(FString& ValueStr) const;
	bool ImportTextItem(const TCHAR*& Buffer);

	friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
	friend bool operator!=(const FKey& A, const FKey& B) { return A.KeyName != B.KeyName; }
	friend bool operator<(const FKey& A, const FKey& B) { return A.KeyName.LexicalLess(B.KeyName); }
	friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
	UPROPERTY()
	FName KeyName;
};

// Everything known about one key: its flags, display names and menu category.
struct INPUTCORE_API FKeyDetails
{
	enum EKeyFlags
	{
		GamepadKey = 1 << 0,
		Touch = 1 << 1,
		MouseButton = 1 << 2,
		ModifierKey = 1 << 3,
		NotBlueprintBindableKey = 1 << 4,
		Axis1D = 1 << 5,
		Axis3D = 1 << 6,
		UpdateAxisWithoutSamples = 1 << 7,
		NotActionBindableKey = 1 << 8,
		Deprecated = 1 << 9,
		ButtonAxis = 1 << 10,
		Axis2D = 1 << 11,

		NoFlags = 0,
	};

	FKeyDetails(const FKey InKey, const FText& InLongDisplayName, uint32 InKeyFlags = 0, FName InMenuCategory = NAME_None, const FText& InShortDisplayName = FText());
	FKeyDetails(const FKey InKey, const FText& InLongDisplayName, const FText& InShortDisplayName, uint32 InKeyFlags = 0, FName InMenuCategory = NAME_None);

	bool IsModifierKey() const { return (KeyFlags & ModifierKey) != 0; }
	bool IsGamepadKey() const { return (KeyFlags & GamepadKey) != 0; }
	bool IsTouch() const { return (KeyFlags & Touch) != 0; }
	bool IsMouseButton() const { return (KeyFlags & MouseButton) != 0; }
	bool IsButtonAxis() const { return (KeyFlags & ButtonAxis) != 0; }
	bool IsAxis1D() const { return (KeyFlags & Axis1D) != 0; }
	bool IsAxis2D() const { return (KeyFlags & Axis2D) != 0; }
	bool IsAxis3D() const { return (KeyFlags & Axis3D) != 0; }
	bool IsFloatAxis() const { return IsAxis1D(); }
	bool IsVectorAxis() const { return IsAxis2D() || IsAxis3D(); }
	bool IsAnalog() const { return IsAxis1D() || IsAxis2D() || IsAxis3D(); }
	bool IsDigital() const { return !IsAnalog(); }
	bool IsBindableInBlueprints() const { return (KeyFlags & NotBlueprintBindableKey) == 0; }
	bool IsBindableToActions() const { return (KeyFlags & NotActionBindableKey) == 0; }
	bool IsDeprecated() const { return (KeyFlags & Deprecated) != 0; }
	bool ShouldUpdateAxisWithoutSamples() const { return (KeyFlags & UpdateAxisWithoutSamples) != 0; }

	FText GetDisplayName(bool bLongDisplayName = true) const;
	FName GetMenuCategory() const { return MenuCategory; }
	const FKey& GetKey() const { return Key; }
	uint32 GetKeyFlags() const { return KeyFlags; }

private:
	FKey Key;
	FName MenuCategory;
	uint32 KeyFlags = 0;
	FText LongDisplayName;
	FText ShortDisplayName;
};

// Every key the platform knows, by the names config files and games use.
struct INPUTCORE_API EKeys
{
	static const FKey AnyKey;

	static const FKey MouseX;
	static const FKey MouseY;
	static const FKey Mouse2D;
	static const FKey MouseScrollUp;
	static const FKey MouseScrollDown;
	static const FKey MouseWheelAxis;

	static const FKey LeftMouseButton;
	static const FKey RightMouseButton;
	static const FKey MiddleMouseButton;
	static const FKey ThumbMouseButton;
	static const FKey ThumbMouseButton2;

	static const FKey BackSpace;
	static const FKey Tab;
	static const FKey Enter;
	static const FKey Pause;

	static const FKey CapsLock;
	static const FKey Escape;
	static const FKey SpaceBar;
	static const FKey PageUp;
	static const FKey PageDown;
	static const FKey End;
	static const FKey Home;

	static const FKey Left;
	static const FKey Up;
	static const FKey Right;
	static const FKey Down;

	static const FKey Insert;
	static const FKey Delete;

	static const FKey Zero;
	static const FKey One;
	static const FKey Two;
	static const FKey Three;
	static const FKey Four;
	static const FKey Five;
	static const FKey Six;
	static const FKey Seven;
	static const FKey Eight;
	static const FKey Nine;

	static const FKey A;
	static const FKey B;
	static const FKey C;
	static const FKey D;
	static const FKey E;
	static const FKey F;
	static const FKey G;
	static const FKey H;
	static const FKey I;
	static const FKey J;
	static const FKey K;
	static const FKey L;
	static const FKey M;
	static const FKey N;
	static const FKey O;
	static const FKey P;
	static const FKey Q;
	static const FKey R;
	static const FKey S;
	static const FKey T;
	static const FKey U;
	static const FKey V;
	static const FKey W;
	static const FKey X;
	static const FKey Y;
	static const FKey Z;

	static const FKey NumPadZero;
	static const FKey NumPadOne;
	static const FKey NumPadTwo;
	static const FKey NumPadThree;
	static const FKey NumPadFour;
	static const FKey NumPadFive;
	static const FKey NumPadSix;
	static const FKey NumPadSeven;
	static const FKey NumPadEight;
	static const FKey NumPadNine;

	static const FKey Multiply;
	static const FKey Add;
	static const FKey Subtract;
	static const FKey Decimal;
	static const FKey Divide;

	static const FKey F1;
	static const FKey F2;
	static const FKey F3;
	static const FKey F4;
	static const FKey F5;
	static const FKey F6;
	static const FKey F7;
	static const FKey F8;
	static const FKey F9;
	static const FKey F10;
	static const FKey F11;
	static const FKey F12;

	static const FKey NumLock;
	static const FKey ScrollLock;

	static const FKey LeftShift;
	static const FKey RightShift;
	static const FKey LeftControl;
	static const FKey RightControl;
	static const FKey LeftAlt;
	static const FKey RightAlt;
	static const FKey LeftCommand;
	static const FKey RightCommand;

	static const FKey Semicolon;
	static const FKey Equals;
	static const FKey Comma;
	static const FKey Underscore;
	static const FKey Hyphen;
	static const FKey Period;
	static const FKey Slash;
	static const FKey Tilde;
	static const FKey LeftBracket;
	static const FKey Backslash;
	static const FKey RightBracket;
	static const FKey Apostrophe;

	static const FKey Ampersand;
	static const FKey Asterix;
	static const FKey Caret;
	static const FKey Colon;
	static const FKey Dollar;
	static const FKey Exclamation;
	static const FKey LeftParantheses;
	static const FKey RightParantheses;
	static const FKey Quote;

	static const FKey Gamepad_Left2D;
	static const FKey Gamepad_LeftX;
	static const FKey Gamepad_LeftY;
	static const FKey Gamepad_Right2D;
	static const FKey Gamepad_RightX;
	static const FKey Gamepad_RightY;
	static const FKey Gamepad_LeftTriggerAxis;
	static const FKey Gamepad_RightTriggerAxis;

	static const FKey Gamepad_LeftThumbstick;
	static const FKey Gamepad_RightThumbstick;
	static const FKey Gamepad_Special_Left;
	static const FKey Gamepad_Special_Right;
	static const FKey Gamepad_FaceButton_Bottom;
	static const FKey Gamepad_FaceButton_Right;
	static const FKey Gamepad_FaceButton_Left;
	static const FKey Gamepad_FaceButton_Top;
	static const FKey Gamepad_LeftShoulder;
	static const FKey Gamepad_RightShoulder;
	static const FKey Gamepad_LeftTrigger;
	static const FKey Gamepad_RightTrigger;
	static const FKey Gamepad_DPad_Up;
	static const FKey Gamepad_DPad_Down;
	static const FKey Gamepad_DPad_Right;
	static const FKey Gamepad_DPad_Left;

	// Digital directions of the sticks, raised from the analog values (see UPlayerInput).
	static const FKey Gamepad_LeftStick_Up;
	static const FKey Gamepad_LeftStick_Down;
	static const FKey Gamepad_LeftStick_Right;
	static const FKey Gamepad_LeftStick_Left;
	static const FKey Gamepad_RightStick_Up;
	static const FKey Gamepad_RightStick_Down;
	static const FKey Gamepad_RightStick_Right;
	static const FKey Gamepad_RightStick_Left;

	static const FKey Invalid;

	static const FName NAME_KeyboardCategory;
	static const FName NAME_GamepadCategory;
	static const FName NAME_MouseCategory;

	// Fills the key table; every lookup does it on first use, so calling it is optional.
	static void Initialize();
	// Declares another key (a device a game adds). A key already declared keeps its details.
	static void AddKey(const FKeyDetails& KeyDetails);
	static void GetAllKeys(TArray<FKey>& OutKeys);
	static TSharedPtr<FKeyDetails> GetKeyDetails(const FKey Key);
	static bool IsGamepadKey(const FKey Key) { return Key.IsGamepadKey(); }
	static bool IsModifierKey(const FKey Key) { return Key.IsModifierKey(); }
};
