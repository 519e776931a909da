/*
 * Turns a chained expression into a constructed widget, relying on operator precedence: calls,
 * brackets and + bind tighter than <<=, so the arguments are complete before TSlateDecl's
 * operator<<= runs. That operator applies the common arguments, calls the widget's Construct,
 * fills the variable given to Expose, if there is one, and returns the widget. Children written
 * inside brackets are whole expressions of their own, so they are fully constructed before their
 * parent's Construct sees them. The arguments are a temporary that dies with the expression, so
 * Construct has to copy or take over whatever the widget keeps.
 */
#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Layout/Clipping.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Misc/Optional.h"
#include "Rendering/SlateRenderTransform.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"
#include "Types/SlateMetaData.h"
#include "UObject/NameTypes.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

#include <tuple>
#include <utility>

// Declarative construction of widgets:
//
//	SNew(SBox)
//	.WidthOverride(100.f)
//	[
//		SNew(STextBlock).Text(FText::FromString(TEXT("Hello")))
//	];
//
// SNew makes the widget, the chained calls fill its FArguments (declared in the widget with
// SLATE_BEGIN_ARGS ... SLATE_END_ARGS), and the `<<=` inside SNew hands them to Construct.

// The arguments every widget takes.
struct FSlateBaseNamedArgs
{
	// The initial values here are what SWidgetConstruct receives for whatever the declaration does
	// not mention.
	TAttribute<EVisibility> _Visibility = EVisibility::Visible;
	TAttribute<bool> _IsEnabled = true;
	TAttribute<TOptional<FSlateRenderTransform>> _RenderTransform;
	TAttribute<FVector2D> _RenderTransformPivot = FVector2D::ZeroVector;
	TAttribute<TOptional<EMouseCursor::Type>> _Cursor;
	float _RenderOpacity = 1.f;
	EWidgetClipping _Clipping = EWidgetClipping::Inherit;
	FName _Tag;
	bool _ForceVolatile = false;
	TArray<TSharedRef<ISlateMetaData>> _MetaData;
};

// Takes the widget type so that the common setters can return the widget's own FArguments.
// Returning the base instead would end the chain for the widget's own arguments: in
// .Visibility(X).WidthOverride(100.f) the second call needs the derived type.
template <typename WidgetType>
struct TSlateBaseNamedArgs : public FSlateBaseNamedArgs
{
	using WidgetArgsType = typename WidgetType::FArguments;

	WidgetArgsType& Visibility(const TAttribute<EVisibility>& InVisibility)
	{
		_Visibility = InVisibility;
		return Me();
	}
	WidgetArgsType& IsEnabled(const TAttribute<bool>& InIsEnabled)
	{
		_IsEnabled = InIsEnabled;
		return Me();
	}
	WidgetArgsType& RenderTransform(const TAttribute<TOptional<FSlateRenderTransform>>& InTransform)
	{
		_RenderTransform = InTransform;
		return Me();
	}
	WidgetArgsType& RenderTransformPivot(const TAttribute<FVector2D>& InPivot)
	{
		_RenderTransformPivot = InPivot;
		return Me();
	}
	WidgetArgsType& Cursor(const TAttribute<TOptional<EMouseCursor::Type>>& InCursor)
	{
		_Cursor = InCursor;
		return Me();
	}
	WidgetArgsType& RenderOpacity(float InOpacity)
	{
		_RenderOpacity = InOpacity;
		return Me();
	}
	WidgetArgsType& Clipping(EWidgetClipping InClipping)
	{
		_Clipping = InClipping;
		return Me();
	}
	WidgetArgsType& Tag(FName InTag)
	{
		_Tag = InTag;
		return Me();
	}
	WidgetArgsType& ForceVolatile(bool bInForceVolatile)
	{
		_ForceVolatile = bInForceVolatile;
		return Me();
	}
	WidgetArgsType& AddMetaData(const TSharedRef<ISlateMetaData>& InMetaData)
	{
		// Appends, so several pieces of metadata can be given by repeated calls, whereas repeating
		// one of the other setters replaces the earlier value.
		_MetaData.Add(InMetaData);
		return Me();
	}

	// The cast is valid only because this object is the base part of a WidgetArgsType; do not
	// create a TSlateBaseNamedArgs on its own and call its setters.
	WidgetArgsType& Me() { return static_cast<WidgetArgsType&>(*this); }
};

// A slot's content that is never null: the null widget until something is put there.
struct TAlwaysValidWidget
{
	// A TSharedRef has no empty state, so the slot needs a widget from the start.
	TAlwaysValidWidget()
		: Widget(SNullWidget::NullWidget)
	{
	}
	// Unfilled slots share the one NullWidget instance, so do not treat the widget found here as
	// belonging to this slot alone.
	TSharedRef<SWidget> Widget;
};

// `.Content()[ ... ]`: fills a named slot of the arguments and returns them.
template <typename DeclarationType>
struct TSlateNamedSlotProperty
{
	TSlateNamedSlotProperty(DeclarationType& InOwnerDeclaration, TAlwaysValidWidget& InSlotContent)
		: OwnerDeclaration(InOwnerDeclaration), SlotContent(InSlotContent)
	{
	}
	// Returning the owner lets the chain go on after the closing bracket. Filling the same slot
	// twice keeps the later child.
	DeclarationType& operator[](const TSharedRef<SWidget>& InChild)
	{
		SlotContent.Widget = InChild;
		return OwnerDeclaration;
	}

	// Both references point into the arguments that created this object, so use it within the same
	// expression and do not store it.
	DeclarationType& OwnerDeclaration;
	TAlwaysValidWidget& SlotContent;
};

// Ends in an unfinished constructor: the widget writes the initialiser list and body right after
// the macro, for example : _Size(1.f) {} for an argument named Size. Only members declared in this
// FArguments can appear in that list; inherited ones such as _Visibility have to be assigned in
// the body. WidgetArgsType is declared again because, in a widget that is itself a template, plain
// lookup does not search the dependent base.
#define SLATE_BEGIN_ARGS(InWidgetType)                           \
public:                                                          \
	struct FArguments : public TSlateBaseNamedArgs<InWidgetType> \
	{                                                            \
		using WidgetArgsType = FArguments;                       \
		FArguments()

// Closes FArguments. Access in the widget class is still public after it, from the start of
// SLATE_BEGIN_ARGS, so private members need their own specifier.
#define SLATE_END_ARGS() \
	}                    \
	;

// A value or a function the widget reads every frame.
#define SLATE_ATTRIBUTE(AttrType, AttrName)                                                   \
	TAttribute<AttrType> _##AttrName;                                                         \
	WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute)                         \
	{                                                                                         \
		_##AttrName = InAttribute;                                                            \
		return *this;                                                                         \
	}                                                                                         \
	template <typename LambdaType>                                                            \
	WidgetArgsType& AttrName##_Lambda(LambdaType&& InLambda)                                  \
	{                                                                                         \
		_##AttrName = TAttribute<AttrType>::CreateLambda(std::forward<LambdaType>(InLambda)); \
		return *this;                                                                         \
	}                                                                                         \
	template <typename UserClass, typename MethodType>                                        \
	WidgetArgsType& AttrName##_Raw(UserClass* InObject, MethodType InMethod)                  \
	{                                                                                         \
		_##AttrName = TAttribute<AttrType>::CreateRaw(InObject, InMethod);                    \
		return *this;                                                                         \
	}

// A value read once, by Construct.
#define SLATE_ARGUMENT(ArgType, ArgName)   \
	ArgType _##ArgName{};                  \
	WidgetArgsType& ArgName(ArgType InArg) \
	{                                      \
		_##ArgName = InArg;                \
		return *this;                      \
	}

// A style: passed as a pointer that must outlive the widget.
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)    \
	const ArgType* _##ArgName = nullptr;          \
	WidgetArgsType& ArgName(const ArgType* InArg) \
	{                                             \
		_##ArgName = InArg;                       \
		return *this;                             \
	}

// A delegate the widget calls: bound from a delegate, a lambda, or a member of a shared object.
#define SLATE_EVENT(DelegateName, EventName)                                           \
	DelegateName _##EventName;                                                         \
	WidgetArgsType& EventName(const DelegateName& InDelegate)                          \
	{                                                                                  \
		_##EventName = InDelegate;                                                     \
		return *this;                                                                  \
	}                                                                                  \
	template <typename LambdaType>                                                     \
	WidgetArgsType& EventName##_Lambda(LambdaType&& InLambda)                          \
	{                                                                                  \
		_##EventName = DelegateName::CreateLambda(std::forward<LambdaType>(InLambda)); \
		return *this;                                                                  \
	}                                                                                  \
	template <typename UserClass, typename MethodType>                                 \
	WidgetArgsType& EventName(UserClass* InObject, MethodType InMethod)                \
	{                                                                                  \
		_##EventName = DelegateName::CreateSP(InObject, InMethod);                     \
		return *this;                                                                  \
	}                                                                                  \
	template <typename UserClass, typename MethodType>                                 \
	WidgetArgsType& EventName##_Raw(UserClass* InObject, MethodType InMethod)          \
	{                                                                                  \
		_##EventName = DelegateName::CreateRaw(InObject, InMethod);                    \
		return *this;                                                                  \
	}

// Declares two ways to fill the slot: SlotName()[ Child ] through the proxy, and SlotName(Child)
// directly. DeclarationType has to be the arguments struct the macro is used in, since *this is
// bound to it.
#define SLATE_NAMED_SLOT(DeclarationType, SlotName)                          \
	TAlwaysValidWidget _##SlotName;                                          \
	TSlateNamedSlotProperty<DeclarationType> SlotName()                      \
	{                                                                        \
		return TSlateNamedSlotProperty<DeclarationType>(*this, _##SlotName); \
	}                                                                        \
	DeclarationType& SlotName(const TSharedRef<SWidget>& InChild)            \
	{                                                                        \
		_##SlotName.Widget = InChild;                                        \
		return *this;                                                        \
	}

// The slot `[ ... ]` fills.
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)               \
	SLATE_NAMED_SLOT(DeclarationType, SlotName)                     \
	DeclarationType& operator[](const TSharedRef<SWidget>& InChild) \
	{                                                               \
		_##SlotName.Widget = InChild;                               \
		return *this;                                               \
	}

// Panel slots added with `+ SPanelType::Slot()`; the arguments own them until Construct takes them.
#define SLATE_SUPPORTS_SLOT(SlotType)                \
	mutable TArray<TUniquePtr<SlotType>> Slots;      \
	WidgetArgsType& operator+(SlotType& SlotToAdd)   \
	{                                                \
		Slots.Add(TUniquePtr<SlotType>(&SlotToAdd)); \
		return *this;                                \
	}

// Made by SNew: holds the new widget and any required arguments until the named arguments arrive.
template <typename WidgetType, typename... RequiredArgTypes>
class TSlateDecl
{
public:
	// Only the widget's C++ constructor runs here, without arguments. From this point a shared
	// reference owns the widget, which is what lets Construct use SharedThis; the constructor
	// itself cannot.
	TSlateDecl(const char* InType, RequiredArgTypes... InRequiredArgs)
		: Widget(MakeShared<WidgetType>()), RequiredArgs(std::move(InRequiredArgs)...)
	{
		// The name is the text written in the macro, so SNew(SBox) gives "SBox". It is set before
		// Construct, which can already read it.
		Widget->SetTypeName(FName(InType));
	}

	// Remembers the caller's variable by reference and writes it only after Construct has
	// returned, so code running during Construct still sees the old value. There is one target: a
	// second Expose replaces the first.
	template <typename ExposeAsType>
	TSlateDecl& Expose(TSharedPtr<ExposeAsType>& OutVarToInit)
	{
		ExposeTarget = [&OutVarToInit](const TSharedRef<WidgetType>& InWidget)
		{ OutVarToInit = InWidget.ToSharedPtr(); };
		return *this;
	}
	// For a variable that cannot be null: it must already refer to some widget, and that reference
	// is replaced.
	template <typename ExposeAsType>
	TSlateDecl& Expose(TSharedRef<ExposeAsType>& OutVarToInit)
	{
		ExposeTarget = [&OutVarToInit](const TSharedRef<WidgetType>& InWidget)
		{ OutVarToInit = InWidget; };
		return *this;
	}

	TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs)
	{
		// Comes before Construct so that the widget can read the common settings there, or
		// override them.
		Widget->SWidgetConstruct(InArgs);
		// Unpacks the stored values behind the named arguments: SNew(SFoo, A, B) calls
		// Construct(InArgs, A, B), and without required arguments the call is Construct(InArgs).
		// They are passed as lvalues, so a Construct parameter cannot be a non-const rvalue
		// reference to the stored type.
		std::apply([this, &InArgs](auto&... Required)
				   { Widget->Construct(InArgs, Required...); },
				   RequiredArgs);
		if (ExposeTarget)
		{
			ExposeTarget(Widget);
		}
		return Widget;
	}

private:
	TSharedRef<WidgetType> Widget;
	// Holds the values themselves rather than references, because the types arrive decayed from
	// MakeTDecl.
	std::tuple<RequiredArgTypes...> RequiredArgs;
	TFunction<void(const TSharedRef<WidgetType>&)> ExposeTarget;
};

// Decaying strips references and const and turns arrays into pointers: an int32 variable is stored
// as an int32 copy, a string literal as a pointer to its characters. Changes Construct makes to a
// required argument therefore reach the copy, not the caller's variable. A move-only value can be
// passed as a temporary or with std::move.
template <typename WidgetType, typename... RequiredArgTypes>
TSlateDecl<WidgetType, std::decay_t<RequiredArgTypes>...> MakeTDecl(const char* InType, RequiredArgTypes&&... InRequiredArgs)
{
	return TSlateDecl<WidgetType, std::decay_t<RequiredArgTypes>...>(InType, std::forward<RequiredArgTypes>(InRequiredArgs)...);
}

// __VA_OPT__ adds the comma only when required arguments follow, so SNew(SBox) becomes
// MakeTDecl<SBox>("SBox") <<= SBox::FArguments(). The expansion deliberately ends in the bare
// arguments object, so that whatever is written next applies to it; to call a method on the
// finished widget, put the whole expression in parentheses. A type with a comma in its template
// arguments is split by the preprocessor and needs an alias first.
#define SNew(WidgetType, ...) MakeTDecl<WidgetType>(#WidgetType __VA_OPT__(, ) __VA_ARGS__) <<= WidgetType::FArguments()
// ExposeAs must be an existing TSharedPtr or TSharedRef variable to which the new widget's type
// converts, so a pointer to a base class works too.
#define SAssignNew(ExposeAs, WidgetType, ...) MakeTDecl<WidgetType>(#WidgetType __VA_OPT__(, ) __VA_ARGS__).Expose(ExposeAs) <<= WidgetType::FArguments()

// Makes a widget of a type that takes no arguments of its own (only the common ones).
#define SLATE_NO_ARGS(InWidgetType) \
	SLATE_BEGIN_ARGS(InWidgetType)  \
	{                               \
	}                               \
	SLATE_END_ARGS()
