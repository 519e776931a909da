/*
 * Keeps the process's named console variables: a single manager owns them in a map, and callers
 * hold bare pointers to them. The Set overloads turn their value into text and go through
 * SetFromText, which checks priority, parses by the variable's type, writes the shared log and
 * then tells the listeners. Defaults go straight to AssignFromText, with no log entry or callback.
 * Unregistering hides a variable without destroying it, and registering the name again brings back
 * the same object.
 */
#include "HAL/IConsoleManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace
{
	// Lower-cases a name for use as the map key, so "r.Foo" and "R.FOO" find the same variable.
	// Null gives the empty key.
	std::u16string LowerKey(const TCHAR* Name)
	{
		std::u16string Key(Name ? Name : u"");
		for (char16_t& C : Key)
		{
			C = FChar::ToLower(C);
		}
		return Key;
	}

	FString TrimmedCopy(const TCHAR* Text)
	{
		std::u16string Value(Text ? Text : u"");
		size_t Start = 0;
		while (Start < Value.size() && FChar::IsWhitespace(Value[Start]))
		{
			++Start;
		}
		size_t End = Value.size();
		while (End > Start && FChar::IsWhitespace(Value[End - 1]))
		{
			--End;
		}
		return FString(Value.substr(Start, End - Start));
	}

	bool ParseBoolWord(const FString& Text, bool& Out)
	{
		for (const TCHAR* Word : {TEXT("true"), TEXT("yes"), TEXT("on")})
		{
			if (Text.Equals(FString(Word), ESearchCase::IgnoreCase))
			{
				Out = true;
				return true;
			}
		}
		for (const TCHAR* Word : {TEXT("false"), TEXT("no"), TEXT("off")})
		{
			if (Text.Equals(FString(Word), ESearchCase::IgnoreCase))
			{
				Out = false;
				return true;
			}
		}
		return false;
	}

	// Accepts text that is a number from end to end, or a boolean word, and leaves Out alone on
	// failure. "1.5f" gives 1.5 and "on" gives 1, while "12abc" fails because strtod stops before
	// the end.
	bool ParseNumber(const FString& Text, double& Out)
	{
		bool bWord = false;
		// Words go first: stripping the suffix from "off" would leave text that is no number.
		if (ParseBoolWord(Text, bWord))
		{
			Out = bWord ? 1.0 : 0.0;
			return true;
		}
		std::string Utf8 = Text.ToUtf8();
		if (!Utf8.empty() && (Utf8.back() == 'f' || Utf8.back() == 'F'))
		{
			Utf8.pop_back();
		}
		if (Utf8.empty())
		{
			return false;
		}
		char* End = nullptr;
		const double Value = std::strtod(Utf8.c_str(), &End);
		// strtod accepts "nan" and can overflow to infinity; neither may become a variable's
		// value.
		if (End != Utf8.c_str() + Utf8.size() || !std::isfinite(Value))
		{
			return false;
		}
		Out = Value;
		return true;
	}

	// Clamps before the cast, since casting a double outside the int32 range is undefined. 3e9
	// becomes 2147483647, and -2.7 loses its fraction and becomes -2.
	int32 SaturateToInt(double Value)
	{
		if (Value >= (double)std::numeric_limits<int32>::max())
		{
			return std::numeric_limits<int32>::max();
		}
		if (Value <= (double)std::numeric_limits<int32>::min())
		{
			return std::numeric_limits<int32>::min();
		}
		return (int32)Value;
	}

	// Nine significant digits bring a float back unchanged from text, which matters because
	// Set(float) and float defaults are passed on as text.
	FString FloatToExactString(float Value)
	{
		char Buffer[64];
		std::snprintf(Buffer, sizeof(Buffer), "%.9g", (double)Value);
		return FString(Buffer);
	}

	// One variable. Type is fixed at construction and picks which of the four value fields is in
	// use; the getters convert from that one.
	class FConsoleVariable final : public IConsoleVariable
	{
	public:
		FConsoleVariable(const TCHAR* InName, EConsoleVariableType InType, const FString& InDefault, const TCHAR* InHelp, uint32 InFlags)
			: Name(InName), Help(InHelp), DefaultText(InDefault), Type(InType), Flags((EConsoleVariableFlags)(InFlags & ECVF_FlagMask))
		{
			// A default that does not parse leaves the field's zero value in place.
			AssignFromText(DefaultText);
		}

		// IConsoleObject
		const TCHAR* GetHelp() const override { return *Help; }
		void SetHelp(const TCHAR* Value) override { Help = FString(Value); }
		EConsoleVariableFlags GetFlags() const override { return Flags; }
		void SetFlags(EConsoleVariableFlags Value) override { Flags = Value; }
		IConsoleVariable* AsVariable() override { return this; }

		// IConsoleVariable
		void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy) override { SetFromText(FString(InValue), SetBy); }
		void Set(int32 InValue, EConsoleVariableFlags SetBy) override { SetFromText(FString::FromInt(InValue), SetBy); }
		void Set(float InValue, EConsoleVariableFlags SetBy) override { SetFromText(FloatToExactString(InValue), SetBy); }
		void Set(bool InValue, EConsoleVariableFlags SetBy) override { SetFromText(FString(InValue ? TEXT("true") : TEXT("false")), SetBy); }
		int32 GetInt() const override
		{
			switch (Type)
			{
				case EConsoleVariableType::Float:
					return SaturateToInt(FloatValue);
				case EConsoleVariableType::Bool:
					return BoolValue ? 1 : 0;
				case EConsoleVariableType::String:
				{
					double Parsed = 0.0;
					// A string is parsed anew on each call: " 2.9 " reads as 2, "yes" as 1 and
					// "abc" as 0.
					return ParseNumber(TrimmedCopy(*StringValue), Parsed) ? SaturateToInt(Parsed) : 0;
				}
				default:
					return IntValue;
			}
		}
		float GetFloat() const override
		{
			switch (Type)
			{
				case EConsoleVariableType::Int:
					return (float)IntValue;
				case EConsoleVariableType::Bool:
					return BoolValue ? 1.0f : 0.0f;
				case EConsoleVariableType::String:
				{
					double Parsed = 0.0;
					return ParseNumber(TrimmedCopy(*StringValue), Parsed) ? (float)Parsed : 0.0f;
				}
				default:
					return FloatValue;
			}
		}
		bool GetBool() const override
		{
			switch (Type)
			{
				case EConsoleVariableType::Int:
					return IntValue != 0;
				case EConsoleVariableType::Float:
					return FloatValue != 0.0f;
				case EConsoleVariableType::String:
				{
					double Parsed = 0.0;
					return ParseNumber(TrimmedCopy(*StringValue), Parsed) && Parsed != 0.0;
				}
				default:
					return BoolValue;
			}
		}
		FString GetString() const override
		{
			switch (Type)
			{
				case EConsoleVariableType::Int:
					return FString::FromInt(IntValue);
				case EConsoleVariableType::Float:
					return FString::SanitizeFloat(FloatValue);
				case EConsoleVariableType::Bool:
					return FString(BoolValue ? TEXT("true") : TEXT("false"));
				default:
					return StringValue;
			}
		}
		FString GetDefaultValue() const override { return DefaultText; }
		FString GetName() const override { return Name; }
		void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) override { OnChangedCallback = Callback; }
		FConsoleVariableMulticastDelegate& OnChangedDelegate() override { return OnChanged; }
		EConsoleVariableType GetType() const override { return Type; }

		// Listeners are not called. Clearing the set-by bits lets a later Set of even the lowest
		// priority through again.
		void ResetToDefault()
		{
			AssignFromText(DefaultText);
			Flags = (EConsoleVariableFlags)((uint32)Flags & ~(uint32)ECVF_SetByMask);
		}

		TArray<FConsoleVariableSetRecord>* Log = nullptr;

	private:
		// A value is taken only if its source ranks at least as high as the one that set the
		// current value, so among equals the latest wins.
		void SetFromText(const FString& Text, EConsoleVariableFlags SetBy)
		{
			const uint32 NewPriority = (uint32)SetBy & (uint32)ECVF_SetByMask;
			const uint32 CurrentPriority = (uint32)Flags & (uint32)ECVF_SetByMask;
			bool bAccepted = NewPriority >= CurrentPriority;
			// A read-only variable refuses the console alone; other sources of enough priority can
			// still change it.
			if (bAccepted && TestFlags(ECVF_ReadOnly) && NewPriority == (uint32)ECVF_SetByConsole)
			{
				bAccepted = false;
			}
			// Parsing comes last because it changes the value: a Set already refused must not
			// reach it.
			bAccepted = bAccepted && AssignFromText(Text);
			if (Log)
			{
				// Refused attempts are logged too, with the text as given.
				Log->Add(FConsoleVariableSetRecord{Name, Text, (EConsoleVariableFlags)NewPriority, bAccepted});
			}
			if (!bAccepted)
			{
				return;
			}
			// Value and priority are both in place before the listeners run, so they can read the
			// new state. They run even when the new value equals the old.
			Flags = (EConsoleVariableFlags)(((uint32)Flags & ~(uint32)ECVF_SetByMask) | NewPriority);
			OnChangedCallback.ExecuteIfBound(this);
			OnChanged.Broadcast(this);
		}

		// False, changing nothing, when the text is not a value of this variable's type.
		bool AssignFromText(const FString& Text)
		{
			if (Type == EConsoleVariableType::String)
			{
				StringValue = Text;
				return true;
			}
			const FString Trimmed = TrimmedCopy(*Text);
			double Parsed = 0.0;
			if (!ParseNumber(Trimmed, Parsed))
			{
				return false;
			}
			switch (Type)
			{
				case EConsoleVariableType::Int:
					IntValue = SaturateToInt(Parsed);
					break;
				case EConsoleVariableType::Float:
					// Where an integer is clamped, a value too large for float, such as 1e39, is
					// refused and the old one stays.
					if (std::fabs(Parsed) > (double)std::numeric_limits<float>::max())
					{
						return false;
					}
					FloatValue = (float)Parsed;
					break;
				default:
					BoolValue = Parsed != 0.0;
					break;
			}
			return true;
		}

		FString Name;
		FString Help;
		FString DefaultText;
		EConsoleVariableType Type;
		EConsoleVariableFlags Flags;
		int32 IntValue = 0;
		float FloatValue = 0.0f;
		bool BoolValue = false;
		FString StringValue;
		FConsoleVariableDelegate OnChangedCallback;
		FConsoleVariableMulticastDelegate OnChanged;
	};

	// Entries are never erased from Variables, and each is a heap object of its own, so a pointer
	// handed out stays good for as long as the manager lives.
	class FConsoleManager final : public IConsoleManager
	{
	public:
		// IConsoleManager
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EConsoleVariableType::Int, FString::FromInt(DefaultValue), Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EConsoleVariableType::Float, FloatToExactString(DefaultValue), Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EConsoleVariableType::Bool, FString(DefaultValue ? TEXT("true") : TEXT("false")), Help, Flags);
		}
		IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags) override
		{
			return Register(Name, EConsoleVariableType::String, DefaultValue, Help, Flags);
		}

		IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const override
		{
			const auto Found = Variables.find(LowerKey(Name));
			if (Found == Variables.end() || Found->second->TestFlags(ECVF_Unregistered))
			{
				return nullptr;
			}
			return Found->second.get();
		}
		IConsoleObject* FindConsoleObject(const TCHAR* Name) const override { return FindConsoleVariable(Name); }

		void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState) override
		{
			if (Object)
			{
				// Only marks the object; its value and listeners are kept for a later registration
				// of the same name.
				Object->SetFlags((EConsoleVariableFlags)((uint32)Object->GetFlags() | (uint32)ECVF_Unregistered));
			}
		}
		void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState) override { UnregisterConsoleObject(FindConsoleObject(Name), bKeepState); }

		void ForEachConsoleVariable(TFunction<void(IConsoleVariable*)> Visitor) const override
		{
			// Visits in the order of the lower-cased names, since std::map is sorted.
			for (const auto& Entry : Variables)
			{
				if (!Entry.second->TestFlags(ECVF_Unregistered))
				{
					Visitor(Entry.second.get());
				}
			}
		}

		TArray<FConsoleVariableSetRecord> GetSetLog() const override { return SetLog; }

		void ResetForTests() override
		{
			// Unregistered entries are reset as well. No entry is removed, so pointers held across
			// tests still work.
			for (auto& Entry : Variables)
			{
				Entry.second->ResetToDefault();
			}
			SetLog.Empty();
		}

	private:
		IConsoleVariable* Register(const TCHAR* Name, EConsoleVariableType Type, const FString& DefaultText, const TCHAR* Help, uint32 Flags)
		{
			if (!Name || !*Name)
			{
				return nullptr;
			}
			std::unique_ptr<FConsoleVariable>& Slot = Variables[LowerKey(Name)];
			// The first registration wins: a second one gets the existing variable with its type,
			// default, help and current value, whatever it passed itself.
			if (Slot)
			{
				Slot->ClearFlags(ECVF_Unregistered);
				return Slot.get();
			}
			Slot = std::make_unique<FConsoleVariable>(Name, Type, DefaultText, Help ? Help : TEXT(""), Flags);
			Slot->Log = &SetLog;
			return Slot.get();
		}

		std::map<std::u16string, std::unique_ptr<FConsoleVariable>> Variables;
		TArray<FConsoleVariableSetRecord> SetLog;
	};
}

IConsoleManager& IConsoleManager::Get()
{
	// Built on first use, so static initialisers that run before main can already register
	// variables.
	static FConsoleManager Instance;
	return Instance;
}

const TCHAR* GetConsoleVariableSetByName(EConsoleVariableFlags SetBy)
{
	switch ((uint32)SetBy & (uint32)ECVF_SetByMask)
	{
		case ECVF_SetByConstructor:
			return TEXT("Constructor");
		case ECVF_SetByScalability:
			return TEXT("Scalability");
		case ECVF_SetByGameSetting:
			return TEXT("GameSetting");
		case ECVF_SetByProjectSetting:
			return TEXT("ProjectSetting");
		case ECVF_SetBySystemSettingsIni:
			return TEXT("SystemSettingsIni");
		case ECVF_SetByDeviceProfile:
			return TEXT("DeviceProfile");
		case ECVF_SetByConsoleVariablesIni:
			return TEXT("ConsoleVariablesIni");
		case ECVF_SetByCommandline:
			return TEXT("Commandline");
		case ECVF_SetByCode:
			return TEXT("Code");
		case ECVF_SetByConsole:
			return TEXT("Console");
		default:
			return TEXT("Unknown");
	}
}
