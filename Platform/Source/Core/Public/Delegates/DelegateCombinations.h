/*
 * Turns a one-line declaration into a named delegate type by pasting the caller's types into a
 * function signature and handing that to TDelegate, TMulticastDelegate, TDynamicDelegate or
 * TDynamicMulticastDelegate. The same nine forms are written out for zero to nine parameters, with
 * the count in the macro's suffix, so a change to one form has to be made in ten places. Nothing
 * is stored or run by the macros; binding and calling belong to the templates. A use ends with the
 * caller's own semicolon, and the templates must already be declared at that point, which is why
 * their headers come first.
 */
#pragma once

#include "Delegates/DynamicDelegates.h"
#include "Delegates/MulticastDelegateBase.h"

// The declaration macros engine code uses. Plain delegates are aliases of the templates; dynamic
// ones are classes of their own so two declarations with the same signature stay distinct types.
// Events are plain multicast delegates here (the owner-only Broadcast is not enforced), and the
// thread-safe variants are the same types: the game runs on one thread.

#define DECLARE_DELEGATE(DelegateName) typedef TDelegate<void()> DelegateName
// The return type comes before the name: (bool, FCanStart) becomes typedef TDelegate<bool()>
// FCanStart. It is pasted straight in front of the parentheses, so a function pointer type has to
// be given an alias first. Passing void yields the same type as DECLARE_DELEGATE.
#define DECLARE_DELEGATE_RetVal(ReturnValueType, DelegateName) typedef TDelegate<ReturnValueType()> DelegateName
// None of the multicast forms, at any parameter count, takes a return type; their signature is
// fixed to void. A handler can hand something back only through a reference or pointer parameter,
// or through state outside the call. Because this is an alias, repeating the identical declaration
// at namespace scope is legal, while repeating it inside one class is an error.
#define DECLARE_MULTICAST_DELEGATE(DelegateName) typedef TMulticastDelegate<void()> DelegateName
// Expands to the same text as DECLARE_MULTICAST_DELEGATE, so the macro adds no lock and both
// spellings name one type. Functions that take one therefore accept the other. Giving this form a
// template of its own would split the two, and such calls would stop compiling.
#define DECLARE_TS_MULTICAST_DELEGATE(DelegateName) typedef TMulticastDelegate<void()> DelegateName
// The owner comes first and the name second, the reverse of the sparse form below. OwningType does
// not appear in the expansion, so it need not even be declared here: (UDoor, FOpened) becomes
// typedef TMulticastDelegate<void()> FOpened.
#define DECLARE_EVENT(OwningType, EventName) typedef TMulticastDelegate<void()> EventName
// Expands to a complete class definition, so unlike the aliases it can be forward declared with
// class, and it must not appear twice in one scope. The word public matters, since a class
// inherits privately by default and callers could not reach the base's functions. The empty body
// adds no state; it also has no using-declaration for the base's constructors, so one added to the
// template is not picked up here.
#define DECLARE_DYNAMIC_DELEGATE(DelegateName)           \
	class DelegateName : public TDynamicDelegate<void()> \
	{                                                    \
	}
// The backslashes join these lines into one, and the closing brace has none because the macro ends
// there. Lines are joined before comments are removed, so a // comment inside the body would
// swallow everything after it. The semicolon that a class definition needs is the one written by
// the caller.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(ReturnValueType, DelegateName) \
	class DelegateName : public TDynamicDelegate<ReturnValueType()>    \
	{                                                                  \
	}
// FOpened and FClosed declared this way are two classes with one common base. Functions can be
// overloaded on them, and an object of one cannot be assigned to the other. A function that takes
// the base by reference still accepts both, so the distinction is lost at that point.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(DelegateName)          \
	class DelegateName : public TDynamicMulticastDelegate<void()> \
	{                                                             \
	}
// Only DelegateName reaches the expansion; the owning class and the variable name are dropped. The
// result derives from the same base as the ordinary dynamic multicast form, so a member of this
// type takes the same room in its owner, and moving between the two forms means adding or removing
// just those two arguments.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(DelegateName, OwningClass, DelegateVariable) \
	class DelegateName : public TDynamicMulticastDelegate<void()>                              \
	{                                                                                          \
	}

// The suffix has to match the number of types, as the preprocessor counts them. It splits at each
// comma outside parentheses, so TMap<int32, float> arrives as two arguments, making three where
// two are expected, and the use fails. Give such a type an alias first. TFunction<void(int32,
// float)> passes as one argument because its comma sits inside parentheses.
#define DECLARE_DELEGATE_OneParam(DelegateName, Param1Type) typedef TDelegate<void(Param1Type)> DelegateName
// Return type, then name, then parameter: (bool, FCanUse, int32) becomes typedef
// TDelegate<bool(int32)> FCanUse. That is three arguments for a single parameter, so counting
// arguments alone does not give the suffix.
#define DECLARE_DELEGATE_RetVal_OneParam(ReturnValueType, DelegateName, Param1Type) typedef TDelegate<ReturnValueType(Param1Type)> DelegateName
// The type is pasted as written, so const FString& and FString give two different delegate types.
// A const on the value itself is dropped by the language from a function type: const int32 and
// int32 produce the same one.
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) typedef TMulticastDelegate<void(Param1Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type) typedef TMulticastDelegate<void(Param1Type)> DelegateName
// Takes three arguments, as DECLARE_DELEGATE_TwoParams does, but the first is the owner and not
// part of the signature: (UDoor, FOpened, int32) becomes typedef TMulticastDelegate<void(int32)>
// FOpened.
#define DECLARE_EVENT_OneParam(OwningType, EventName, Param1Type) typedef TMulticastDelegate<void(Param1Type)> EventName
// The type and the parameter name are separate arguments, with a comma between them: int32, Count.
// Written as int32 Count they would be a single argument, leaving two where three are needed. The
// name is not expanded, so it serves readers of the declaration and has no effect on the type.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(DelegateName, Param1Type, Param1Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type)>              \
	{                                                                           \
	}
// Four arguments in the order return type, delegate name, parameter type, parameter name: (bool,
// FCanUse, int32, Slot) becomes a class FCanUse derived from TDynamicDelegate<bool(int32)>.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(ReturnValueType, DelegateName, Param1Type, Param1Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type)>                           \
	{                                                                                                   \
	}
// With (FDamaged, float, Amount) the base is TDynamicMulticastDelegate<void(float)>. Renaming
// Amount leaves the type as it was, while replacing float changes the base and with it what
// handlers must accept. Swapping the pair pastes void(Amount), which does not compile unless
// Amount happens to name a type.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type, Param1Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type)>               \
	{                                                                                     \
	}
// The type and name pairs start only at the fourth argument, after the delegate name, the owning
// class and the variable, so a single parameter takes five arguments in all.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type)>                                                     \
	{                                                                                                                           \
	}

// Order is part of the type: void(int32, float) and void(float, int32) are unrelated signatures.
// When both parameters have the same type, a swap is invisible to the compiler, and this form has
// no place for names, so a comment at the declaration is the way to tell a reader which is which.
#define DECLARE_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) typedef TDelegate<void(Param1Type, Param2Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_TwoParams(ReturnValueType, DelegateName, Param1Type, Param2Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) typedef TMulticastDelegate<void(Param1Type, Param2Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) typedef TMulticastDelegate<void(Param1Type, Param2Type)> DelegateName
// Four arguments, of which the last two form the signature: (UDoor, FMoved, float, bool) becomes
// typedef TMulticastDelegate<void(float, bool)> FMoved.
#define DECLARE_EVENT_TwoParams(OwningType, EventName, Param1Type, Param2Type) typedef TMulticastDelegate<void(Param1Type, Param2Type)> EventName
// Five arguments: the delegate name and two pairs. Since the parameter names vanish in the
// expansion, the compiler does not notice if both are the same or one is misspelled; keeping them
// in step with the handlers is up to whoever edits the declaration.
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type)>                           \
	{                                                                                                    \
	}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type)>                                        \
	{                                                                                                                            \
	}
// Going from one parameter to two means a new suffix and a further pair, three arguments becoming
// five. The base class changes as well, so the places that broadcast and the functions bound to it
// have to change together with the declaration.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type)>                            \
	{                                                                                                              \
	}
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_TwoParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type)>                                                                  \
	{                                                                                                                                                    \
	}

// Naming a template in a typedef does not instantiate it, so a forward declaration of a class used
// as a parameter type is enough on this line. What the template needs to know about the type is
// asked for later, where an object of the delegate type is created or used.
#define DECLARE_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_ThreeParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)> DelegateName
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, Param1Type, Param2Type, Param3Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)> EventName
// Deriving from the template instantiates the base class right where the macro is used, unlike the
// alias forms. Whatever the base's definition demands of the parameter types must hold at that
// line, so an include that an alias could leave until later may be needed before this one.
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type)>                                         \
	{                                                                                                                              \
	}
// Eight arguments for three parameters: return type, delegate name and three pairs. In general
// this form takes twice the parameter count plus two, and the version without a return type takes
// one fewer.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_ThreeParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type)>                                                      \
	{                                                                                                                                                      \
	}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>                                          \
	{                                                                                                                                        \
	}
// Nine arguments: three leading ones and three pairs. Turning this into the ordinary multicast
// form removes the second and third arguments and leaves seven, with the base class unchanged.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>                                                                                \
	{                                                                                                                                                                              \
	}

// Can be used at namespace scope or inside a class. In a class, the new name falls under the
// access section in force at that line, so a declaration below private cannot be named by outside
// code. Users elsewhere write it with the class in front, such as UDoor::FMoved. The same holds
// for the forms that define a class.
#define DECLARE_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_FourParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type)> DelegateName
// An array type is adjusted to a pointer inside a function signature: int32[4] becomes int32*, so
// the length is lost, and int32[8] would give the same delegate type. Pass a container or a
// separate count when the handler needs the length.
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> DelegateName
#define DECLARE_EVENT_FourParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)> EventName
#define DECLARE_DYNAMIC_DELEGATE_FourParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>                                                    \
	{                                                                                                                                                     \
	}
// Ten arguments: return type, delegate name and four pairs. A missing name at the end is caught by
// the preprocessor, as the argument count then falls to nine.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FourParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type)>                                                                 \
	{                                                                                                                                                                             \
	}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>                                                     \
	{                                                                                                                                                               \
	}
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FourParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>                                                                                           \
	{                                                                                                                                                                                                     \
	}

// Parameters cannot have default values, because a function type used as a template argument has
// no place for them; int32 = 0 in a type position does not compile. The signature consists of all
// five types, and an optional value has to be modelled in the type itself, for example with a
// pointer.
#define DECLARE_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_FiveParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> DelegateName
#define DECLARE_EVENT_FiveParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)> EventName
// In this form the type of parameter k is argument 2k and its name is argument 2k + 1, counting
// from one. The fifth type is therefore argument 10 and its name argument 11, the last.
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>                                                                \
	{                                                                                                                                                                             \
	}
// The leading return type shifts each pair by one place: the type of parameter k is argument 2k +
// 1, so the fifth type is argument 11 and the list ends at 12.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FiveParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>                                                                             \
	{                                                                                                                                                                                                     \
	}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>                                                                 \
	{                                                                                                                                                                                       \
	}
// Three leading arguments put the type of parameter k at position 2k + 2. The fifth type is
// argument 12 and its name is argument 13.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FiveParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>                                                                                                       \
	{                                                                                                                                                                                                                             \
	}

// An alias is not a type of its own, so the compiler may report errors with the full
// TDelegate<void(...)> spelling in place of DelegateName. With a signature this long, comparing
// the types in order is the quickest way to find the mismatch.
#define DECLARE_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_SixParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> DelegateName
// For the same six types this yields the type that the plain and TS multicast forms also yield.
// Moving a declaration between those forms leaves its users untouched; only the owner argument
// comes or goes.
#define DECLARE_EVENT_SixParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)> EventName
// Thirteen arguments: the delegate name and six pairs.
#define DECLARE_DYNAMIC_DELEGATE_SixParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>                                                                           \
	{                                                                                                                                                                                                    \
	}
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SixParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>                                                                                        \
	{                                                                                                                                                                                                                            \
	}
// Inside a class template, each instantiation gets its own nested class, even when the signature
// does not mention the template parameter. THolder<int32>::FChanged and THolder<float>::FChanged
// are then unrelated types, whereas an alias with such a signature would be one type in both.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>                                                                            \
	{                                                                                                                                                                                                              \
	}
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_SixParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type)>                                                                                                                  \
	{                                                                                                                                                                                                                                                    \
	}

// At this length, neighbouring parameters of the same or convertible types are easy to swap
// without any error. A struct holding the values turns the declaration into a OneParam one, and a
// field can then be added without changing the delegate's signature.
#define DECLARE_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_SevenParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> DelegateName
#define DECLARE_EVENT_SevenParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)> EventName
// Fifteen arguments: the delegate name and seven pairs, the last type being argument 14.
#define DECLARE_DYNAMIC_DELEGATE_SevenParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>                                                                                         \
	{                                                                                                                                                                                                                              \
	}
// Sixteen arguments, one more than the form without a return type. Leaving out the return type
// therefore fails on the count before any type is checked.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SevenParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>                                                                                                      \
	{                                                                                                                                                                                                                                                      \
	}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>                                                                                          \
	{                                                                                                                                                                                                                                        \
	}
// Seventeen arguments. The first pair starts at argument 4 and the last at argument 16, so only
// from the fourth onwards do types and names alternate.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_SevenParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type)>                                                                                                                                \
	{                                                                                                                                                                                                                                                                              \
	}

// The parameter list is fixed, not variadic, so a wrong number of types is reported by the
// preprocessor at the place of use, before any template is involved. Nine arguments are expected
// here: the name and eight types.
#define DECLARE_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_EightParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> DelegateName
#define DECLARE_EVENT_EightParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)> EventName
// Seventeen arguments, the same number as the seven-parameter sparse form takes. The count check
// cannot tell those two apart, so the suffix and the order of the leading arguments have to be
// read together.
#define DECLARE_DYNAMIC_DELEGATE_EightParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>                                                                                                     \
	{                                                                                                                                                                                                                                                      \
	}
// Eighteen arguments: return type, delegate name and eight pairs. A reference return type is
// pasted as it stands, so the bound function must then return something that outlives the call.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_EightParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>                                                                                                                  \
	{                                                                                                                                                                                                                                                                              \
	}
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>                                                                                                      \
	{                                                                                                                                                                                                                                                                \
	}
// Nineteen arguments. As in the shorter sparse forms, the signature is built from the types at
// positions 4, 6, 8 and so on, here up to 18.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_EightParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type)>                                                                                                                                            \
	{                                                                                                                                                                                                                                                                                                      \
	}

// Nine is the highest count provided. A tenth parameter needs either a struct that groups some of
// the values or another block like this one, with each of the nine forms written out again and the
// ten types in the same order in every signature.
#define DECLARE_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) typedef TDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> DelegateName
#define DECLARE_DELEGATE_RetVal_NineParams(ReturnValueType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) typedef TDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> DelegateName
#define DECLARE_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> DelegateName
#define DECLARE_TS_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> DelegateName
// Eleven arguments: owner, event name and nine types. The return-value form also takes eleven, but
// there the first argument becomes part of the signature, while here it does not.
#define DECLARE_EVENT_NineParams(OwningType, EventName, Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type) typedef TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)> EventName
// Nineteen arguments, ending with the ninth type at position 18 and its name at 19.
#define DECLARE_DYNAMIC_DELEGATE_NineParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name, Param9Type, Param9Name) \
	class DelegateName : public TDynamicDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)>                                                                                                                \
	{                                                                                                                                                                                                                                                                             \
	}
// Twenty arguments. When editing the body, keep ReturnValueType outside the parentheses and the
// nine types inside in ascending order; two types exchanged here would still compile and would
// silently alter the signature of every declaration made with it.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_NineParams(ReturnValueType, DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name, Param9Type, Param9Name) \
	class DelegateName : public TDynamicDelegate<ReturnValueType(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)>                                                                                                                             \
	{                                                                                                                                                                                                                                                                                                     \
	}
// The names sit between the types in the parameter list but must stay out of the signature in the
// body. A ParamName pasted there would become a parameter name in the function type, which the
// language ignores.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name, Param9Type, Param9Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)>                                                                                                                 \
	{                                                                                                                                                                                                                                                                                       \
	}
// The longest list, with twenty-one arguments: three leading ones and nine pairs, the ninth type
// being argument 20. The body matches the ordinary nine-parameter multicast form, so a change to
// that base has to be repeated here to keep the two forms alike.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_NineParams(DelegateName, OwningClass, DelegateVariable, Param1Type, Param1Name, Param2Type, Param2Name, Param3Type, Param3Name, Param4Type, Param4Name, Param5Type, Param5Name, Param6Type, Param6Name, Param7Type, Param7Name, Param8Type, Param8Name, Param9Type, Param9Name) \
	class DelegateName : public TDynamicMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type, Param6Type, Param7Type, Param8Type, Param9Type)>                                                                                                                                                       \
	{                                                                                                                                                                                                                                                                                                                             \
	}
