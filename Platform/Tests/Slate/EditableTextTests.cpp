/*
 * Drives an editable text field through the application's own key, character, pointer and focus
 * events, and checks the text it holds, the changes and commits it reports, and what reaches the
 * clipboard. The fixture puts the field above a probe that serves as another place for focus to
 * go. The field's two delegates append to arrays, which a test resets before the step it wants to
 * count. Typing and chords go to the application and not to the field, so a test gives the field
 * keyboard focus first.
 */
#include "SlateTestWidgets.h"

#include "HAL/PlatformApplicationMisc.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/SBoxPanel.h"

namespace
{
	struct FCommit
	{
		FString Text;
		ETextCommit::Type Type;
	};
}

class FSlateEditableTextTest : public FSlateTest
{
public:
	void SetUp() override
	{
		FSlateTest::SetUp();
		Other = Probe("other", nullptr);
		Field = SNew(SEditableText)
					.MinDesiredWidth(200.f)
					.OnTextChanged_Lambda([this](const FText& Text)
										  { Changes.Add(Text.ToString()); })
					.OnTextCommitted_Lambda([this](const FText& Text, ETextCommit::Type Type)
											{ Commits.Add(FCommit{Text.ToString(), Type}); });
		SetContent(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[Field.ToSharedRef()] + SVerticalBox::Slot().AutoHeight()[Other.ToSharedRef()]);
		// The click case turns a point in the probe into a window position through its cached
		// geometry, which needs a frame to have laid the widgets out.
		Frame();
	}

	// Sends one character event for each unit of the string, with no key down or up around it.
	void Type(const FString& Text)
	{
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			App().ProcessKeyCharEvent(FCharacterEvent(Text[Index], App().GetModifierKeys(), 0, false));
		}
	}
	// Holds the modifier down around a whole press of the key. The release matters: a modifier
	// left down would still apply to the input that follows.
	void Chord(const FKey& Modifier, const FKey& Key)
	{
		App().ProcessKeyDownEvent(FKeyEvent(Modifier, App().GetModifierKeys(), 0, false, 0, 0));
		PressKey(Key);
		App().ProcessKeyUpEvent(FKeyEvent(Modifier, App().GetModifierKeys(), 0, false, 0, 0));
	}

	TSharedPtr<SEditableText> Field;
	TSharedPtr<SProbe> Other;
	TArray<FString> Changes;
	TArray<FCommit> Commits;
};

TEST_F(FSlateEditableTextTest, TypingEditsAtTheCaretAndReportsOnlyRealChanges)
{
	ASSERT_TRUE(App().SetKeyboardFocus(Field));
	Type(TEXT("helo"));
	PressKey(EKeys::Left);
	Type(TEXT("l"));
	EXPECT_EQ(Field->GetEditString(), TEXT("hello"));
	// One report for each character: four for "helo", one for the "l" put in before the "o".
	EXPECT_EQ(Changes.Num(), 5);

	// Nothing to delete, the same text again, and an empty paste change nothing.
	Changes.Reset();
	// The caret still stands before the "o", where Delete would remove it; End leaves nothing
	// after the caret.
	PressKey(EKeys::End);
	PressKey(EKeys::Delete);
	Field->SetText(FText::FromString(TEXT("hello")));
	FPlatformApplicationMisc::ClipboardCopy(TEXT(""));
	Chord(EKeys::LeftControl, EKeys::V);
	EXPECT_EQ(Changes.Num(), 0);

	Field->SetText(FText::FromString(TEXT("HELLO")));
	EXPECT_EQ(Changes.Num(), 1) << "a change of case is a change";
	PressKey(EKeys::BackSpace);
	EXPECT_EQ(Changes.Last(), TEXT("HELL"));
	EXPECT_TRUE(Commits.IsEmpty());
}

TEST_F(FSlateEditableTextTest, EachWayOfEndingAnEditCommitsWithItsKind)
{
	struct FCase
	{
		const char* Name;
		TFunction<void(FSlateEditableTextTest&)> End;
		ETextCommit::Type Expected;
	};
	const FCase Cases[] = {
		{"enter", [](FSlateEditableTextTest& T)
		 { T.PressKey(EKeys::Enter); },
		 ETextCommit::OnEnter},
		{"escape", [](FSlateEditableTextTest& T)
		 { T.PressKey(EKeys::Escape); },
		 ETextCommit::OnCleared},
		{"navigation", [](FSlateEditableTextTest& T)
		 { T.PressKey(EKeys::Down); },
		 ETextCommit::OnUserMovedFocus},
		{"click", [](FSlateEditableTextTest& T)
		 { T.Click(T.Other->GetCachedGeometry().LocalToAbsolute(FVector2D(5.f, 5.f))); },
		 ETextCommit::OnUserMovedFocus},
		{"set directly", [](FSlateEditableTextTest& T)
		 { T.App().SetKeyboardFocus(T.Other); },
		 ETextCommit::Default},
	};
	for (const FCase& Case : Cases)
	{
		Commits.Reset();
		ASSERT_TRUE(App().SetKeyboardFocus(Field)) << Case.Name;
		Type(TEXT("x"));
		Case.End(*this);
		// Exactly one: an ending that both commits and gives up focus must not commit again as
		// focus leaves.
		ASSERT_EQ(Commits.Num(), 1) << Case.Name;
		EXPECT_EQ(Commits[0].Type, Case.Expected) << Case.Name;
		// Compared with the field and not with a fixed string, because the loop never resets the
		// text between cases.
		EXPECT_EQ(Commits[0].Text, Field->GetEditString()) << Case.Name;
		EXPECT_FALSE(Field->HasKeyboardFocus()) << Case.Name;
	}
}

TEST_F(FSlateEditableTextTest, EscapeCanRevertAndPasswordsRefuseToLeaveTheField)
{
	Field->SetText(FText::FromString(TEXT("start")));
	Field->SetRevertTextOnEscape(true);
	ASSERT_TRUE(App().SetKeyboardFocus(Field));
	Type(TEXT(" more"));
	PressKey(EKeys::Escape);
	EXPECT_EQ(Field->GetEditString(), TEXT("start"));
	ASSERT_EQ(Commits.Num(), 1);
	EXPECT_EQ(Commits[0].Text, TEXT("start"));

	FPlatformApplicationMisc::ClipboardCopy(TEXT("untouched"));
	Field->SetIsPassword(true);
	ASSERT_TRUE(App().SetKeyboardFocus(Field));
	// With everything selected, copy and cut have something to take, so an unchanged clipboard
	// shows that they were refused.
	Chord(EKeys::LeftControl, EKeys::A);
	Chord(EKeys::LeftControl, EKeys::C);
	Chord(EKeys::LeftControl, EKeys::X);
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_EQ(Clipboard, TEXT("untouched"));
	EXPECT_EQ(Field->GetEditString(), TEXT("start")) << "cut refused: nothing removed";

	// Pasting into a password field is fine; copying out of a normal one works.
	Chord(EKeys::LeftControl, EKeys::V);
	// The refused cut left "start" selected, so the paste replaces it instead of adding to it.
	EXPECT_EQ(Field->GetEditString(), TEXT("untouched"));
	Field->SetIsPassword(false);
	Chord(EKeys::LeftControl, EKeys::A);
	Chord(EKeys::LeftControl, EKeys::X);
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_EQ(Clipboard, TEXT("untouched"));
	EXPECT_TRUE(Field->GetEditString().IsEmpty());
}

TEST_F(FSlateEditableTextTest, MaximumLengthCutsInputWithoutSplittingSurrogatePairs)
{
	Field->SetMaxLength(5);
	ASSERT_TRUE(App().SetKeyboardFocus(Field));
	Type(TEXT("abcd"));
	// A character outside the basic plane takes two units: it does not fit in the one left.
	const FString Emoji(u"\U0001F600");
	FPlatformApplicationMisc::ClipboardCopy(*Emoji);
	Chord(EKeys::LeftControl, EKeys::V);
	EXPECT_EQ(Field->GetEditString(), TEXT("abcd"));
	Type(TEXT("efg"));
	// The "e" fills the fifth and last unit; "f" and "g" are dropped.
	EXPECT_EQ(Field->GetEditString(), TEXT("abcde"));

	// Two steps back leave "abc", and 3 + 2 units fit the limit of 5 exactly.
	PressKey(EKeys::BackSpace);
	PressKey(EKeys::BackSpace);
	Chord(EKeys::LeftControl, EKeys::V);
	EXPECT_EQ(Field->GetEditString(), FString(TEXT("abc")) + Emoji);
	// The caret steps over the pair as one character.
	PressKey(EKeys::Left);
	EXPECT_EQ(Field->GetCaretPosition(), 3);
	// One Delete removes both units of the pair, taking the length from 5 to 3.
	PressKey(EKeys::Delete);
	EXPECT_EQ(Field->GetEditString(), TEXT("abc"));
}
