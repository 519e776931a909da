#include "CoreUObject.h"
#include "Delegates/DelegateObjectSeam.h"
#include "Misc/App.h"
#include "TestTypes.h"

#include <gtest/gtest.h>

namespace
{
	// Objects, hooks, script classes and their overrides outlive a test: each test starts from
	// and leaves nothing but the compiled-in types and their defaults, so what one test makes or
	// installs is never what the next one reads.
	class FObjectSystemTest : public ::testing::Test
	{
	protected:
		void SetUp() override { ResetObjectSystemForTests(); }
		void TearDown() override { ResetObjectSystemForTests(); }
	};

	// The hook runs as a default object is made, so these tests drop the defaults earlier tests
	// made of the classes they read.
	class FClassDefaultsTest : public FObjectSystemTest
	{
	protected:
		void SetUp() override
		{
			FObjectSystemTest::SetUp();
			ForgetDefaults();
		}
		// What the hook wrote into them is not for the script classes of later tests.
		void TearDown() override
		{
			ForgetDefaults();
			FObjectSystemTest::TearDown();
		}
		static void ForgetDefaults()
		{
			for (UClass* Class : {UTestBase::StaticClass(), UTestDerived::StaticClass()})
			{
				if (UObject* Default = Class->GetDefaultObject(false))
				{
					Default->MarkAsGarbage();
				}
			}
			CollectGarbage();
		}
	};

	using ClassDefaults = FClassDefaultsTest;
	using Duplication = FObjectSystemTest;
	using GarbageCollection = FObjectSystemTest;
	using ObjectCasts = FObjectSystemTest;
	using ObjectIteration = FObjectSystemTest;
	using ObjectNames = FObjectSystemTest;
	using ObjectRegistry = FObjectSystemTest;
	using ObjectSystemReset = FObjectSystemTest;
	using ScriptClasses = FObjectSystemTest;
	using SoftReferences = FObjectSystemTest;
	using SubclassOf = FObjectSystemTest;

	UTestBase* MakeBase(UObject* Outer = nullptr, const TCHAR* Name = nullptr)
	{
		return NewObject<UTestBase>(Outer, UTestBase::StaticClass(), Name ? FName(Name) : FName());
	}
}

TEST_F(ObjectRegistry, ClassesAreFoundByPathShortNameAndCppName)
{
	UClass* Base = UTestBase::StaticClass();
	ASSERT_NE(Base, nullptr);
	EXPECT_EQ(Base->GetPathName(), TEXT("/Script/CoreUObjectTests.TestBase"));
	EXPECT_EQ(FindClassByPath(TEXT("/Script/CoreUObjectTests.TestBase")), Base);
	EXPECT_EQ(FindClassByPath(TEXT("TestDerived")), UTestDerived::StaticClass());
	EXPECT_EQ(FindClassByPath(TEXT("UTestDerived")), UTestDerived::StaticClass());
	EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/CoreUObjectTests.TestDerived")), UTestDerived::StaticClass());
	EXPECT_EQ(FindClassByPath(TEXT("/Script/CoreUObjectTests.NoSuchClass")), nullptr);
	EXPECT_EQ(FindClassByPath(TEXT("")), nullptr);
	EXPECT_EQ(FindClassByPath(TEXT("/Script/CoreUObject.Object")), UObject::StaticClass());

	TArray<UClass*> Derived;
	GetDerivedClasses(Base, Derived);
	EXPECT_TRUE(Derived.Contains(UTestDerived::StaticClass()));
	EXPECT_FALSE(Derived.Contains(Base));
}

TEST_F(ObjectRegistry, ClassFlagsAndHierarchy)
{
	UClass* Base = UTestBase::StaticClass();
	UClass* Derived = UTestDerived::StaticClass();
	EXPECT_EQ(Derived->GetSuperClass(), Base);
	EXPECT_EQ(Base->GetSuperClass(), UObject::StaticClass());
	EXPECT_TRUE(Derived->IsChildOf(Base));
	EXPECT_TRUE(Derived->IsChildOf<UObject>());
	EXPECT_FALSE(Base->IsChildOf(Derived));
	EXPECT_TRUE(Base->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(Base->ClassConfigName, FName(TEXT("Game")));
	// Config is inherited with its file.
	EXPECT_TRUE(Derived->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(Derived->ClassConfigName, FName(TEXT("Game")));
	EXPECT_TRUE(UTestAbstract::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_FALSE(Derived->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(UTestGreeter::StaticClass()->HasAnyClassFlags(CLASS_Interface));
	EXPECT_TRUE(Base->ImplementsInterface(UTestGreeter::StaticClass()));
	EXPECT_TRUE(Derived->ImplementsInterface(UTestGreeter::StaticClass()));
	EXPECT_FALSE(UTestOther::StaticClass()->ImplementsInterface(UTestGreeter::StaticClass()));
	EXPECT_NE(Base->FindFunctionByName(TEXT("Compute")), nullptr);
	EXPECT_TRUE(Base->FindFunctionByName(TEXT("Compute"))->HasAnyFunctionFlags(FUNC_BlueprintEvent));
	EXPECT_NE(Derived->FindFunctionByName(TEXT("OnRep_Health")), nullptr);
}

TEST_F(ObjectRegistry, AbstractAndInterfaceClassesMakeNoObjects)
{
	EXPECT_EQ(NewObject<UObject>(nullptr, UTestAbstract::StaticClass()), nullptr);
	EXPECT_EQ(NewObject<UObject>(nullptr, UTestGreeter::StaticClass()), nullptr);
	// A class that is not a child of the requested type gives null too.
	EXPECT_EQ(NewObject<UTestBase>(nullptr, UTestOther::StaticClass()), nullptr);
	TalmerAssert::ResetFailureCount();
	// The abstract class still has a default object.
	EXPECT_NE(UTestAbstract::StaticClass()->GetDefaultObject(), nullptr);
}

TEST_F(ObjectCasts, IsAAndCastFollowTheClassChain)
{
	UTestDerived* Derived = NewObject<UTestDerived>();
	UTestBase* Base = MakeBase();
	UTestOther* Other = NewObject<UTestOther>();
	struct FCase
	{
		UObject* Object;
		bool bIsBase;
		bool bIsDerived;
	};
	const FCase Cases[] = {{Derived, true, true}, {Base, true, false}, {Other, false, false}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Object->IsA<UTestBase>(), Case.bIsBase) << Case.Object->GetName().ToUtf8();
		EXPECT_EQ(Cast<UTestBase>(Case.Object) != nullptr, Case.bIsBase);
		EXPECT_EQ(Cast<UTestDerived>(Case.Object) != nullptr, Case.bIsDerived);
		EXPECT_EQ(Cast<ITestGreeter>(Case.Object) != nullptr, Case.bIsBase);
		EXPECT_EQ(Case.Object->Implements<UTestGreeter>(), Case.bIsBase);
	}
	EXPECT_EQ(Cast<UTestBase>((UObject*)nullptr), nullptr);
	EXPECT_EQ(ExactCast<UTestBase>(Derived), nullptr);

	TalmerAssert::ResetFailureCount();
	EXPECT_EQ(CastChecked<UTestDerived>(Base), nullptr);
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 1);
	EXPECT_EQ(CastChecked<UTestBase>(Derived), Derived);
	TalmerAssert::ResetFailureCount();
}

TEST_F(ObjectNames, NamesAreUniqueWithinTheirOuterAndFormPaths)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/Pkg"));
	ASSERT_NE(Package, nullptr);
	EXPECT_EQ(CreatePackage(TEXT("/Game/Tests/Pkg")), Package);
	EXPECT_EQ(CreatePackage(TEXT("NotALongName")), nullptr);

	UTestBase* First = NewObject<UTestBase>(Package);
	UTestBase* Second = NewObject<UTestBase>(Package);
	EXPECT_TRUE(First->GetName().StartsWith(TEXT("TestBase_")));
	EXPECT_NE(First->GetFName(), Second->GetFName());

	UTestBase* Asset = MakeBase(Package, TEXT("Asset"));
	EXPECT_EQ(Asset->GetPathName(), TEXT("/Game/Tests/Pkg.Asset"));
	UTestOther* Sub = NewObject<UTestOther>(Asset, UTestOther::StaticClass(), TEXT("Sub"));
	UTestOther* SubSub = NewObject<UTestOther>(Sub, UTestOther::StaticClass(), TEXT("Deeper"));
	EXPECT_EQ(Sub->GetPathName(), TEXT("/Game/Tests/Pkg.Asset:Sub"));
	EXPECT_EQ(SubSub->GetPathName(), TEXT("/Game/Tests/Pkg.Asset:Sub.Deeper"));
	EXPECT_EQ(SubSub->GetTypedOuter<UTestBase>(), Asset);
	EXPECT_EQ(SubSub->GetPackage(), Package);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/Pkg.Asset:Sub.Deeper")), SubSub);
	EXPECT_EQ(FindObject<UTestOther>(Asset, TEXT("Sub")), Sub);
	EXPECT_EQ(FindObject<UTestBase>(Asset, TEXT("Sub")), nullptr);

	// A taken name is not reused: the old object stays where it is.
	UTestBase* Clash = MakeBase(Package, TEXT("Asset"));
	ASSERT_NE(Clash, nullptr);
	EXPECT_NE(Clash, Asset);
	EXPECT_NE(Clash->GetFName(), Asset->GetFName());
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/Pkg.Asset")), Asset);

	EXPECT_TRUE(Sub->Rename(TEXT("Renamed")));
	EXPECT_EQ(FindObject<UTestOther>(Asset, TEXT("Renamed")), Sub);
	EXPECT_FALSE(SubSub->Rename(TEXT("Renamed"), Asset));

	// Objects made without an outer live in the transient package.
	EXPECT_EQ(NewObject<UTestOther>()->GetOuter(), GetTransientPackage());
}

TEST_F(ClassDefaults, ConstructorsSetDefaultsAndConfigHookFillsThem)
{
	int32 HookCalls = 0;
	SetClassDefaultObjectCreatedHook([&HookCalls](UObject* Default)
									 {
		++HookCalls;
		if (UTestBase* Base = Cast<UTestBase>(Default); Base && Default->GetClass()->HasAnyClassFlags(CLASS_Config))
		{
			Base->IntValue += 1000;
			Base->StringValue = TEXT("from config, not copied");
		} });
	const UTestBase* BaseDefault = GetDefault<UTestBase>();
	const UTestDerived* DerivedDefault = GetDefault<UTestDerived>();
	ASSERT_NE(BaseDefault, nullptr);
	ASSERT_NE(DerivedDefault, nullptr);
	EXPECT_TRUE(BaseDefault->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_TRUE(BaseDefault->IsTemplate());
	EXPECT_EQ(BaseDefault->IntValue, 1001);
	EXPECT_EQ(DerivedDefault->IntValue, 1010);
	EXPECT_EQ(DerivedDefault->DerivedOnly, 7);
	EXPECT_EQ(GetDefault<UTestDerived>(), DerivedDefault);
	EXPECT_GE(HookCalls, 2);
	EXPECT_EQ(BaseDefault->GetFName(), FName(TEXT("Default__TestBase")));
	EXPECT_EQ(GetDefault<UTestDerived>(UTestBase::StaticClass()), nullptr);

	// New objects take the config values of their class default, and nothing else.
	UTestDerived* Fresh = NewObject<UTestDerived>();
	EXPECT_EQ(Fresh->IntValue, 1010);
	EXPECT_EQ(Fresh->StringValue, TEXT("Derived"));
	EXPECT_FALSE(Fresh->IsTemplate());
	// Each object gets its own default subobject.
	ASSERT_NE(Fresh->Child, nullptr);
	EXPECT_NE(Fresh->Child.Get(), DerivedDefault->Child.Get());
	EXPECT_EQ(Fresh->Child->GetOuter(), Fresh);
}

TEST_F(ClassDefaults, TemplateValuesAreCopiedIntoNewObjects)
{
	UTestBase* Template = MakeBase();
	Template->StringValue = TEXT("Templated");
	Template->Numbers = {1, 2, 3};
	UTestBase* Copy = NewObject<UTestBase>(nullptr, UTestBase::StaticClass(), NAME_None, RF_NoFlags, Template);
	EXPECT_EQ(Copy->StringValue, TEXT("Templated"));
	EXPECT_EQ(Copy->Numbers.Num(), 3);
	// The template's own subobject is not shared.
	EXPECT_NE(Copy->Child.Get(), Template->Child.Get());
}

TEST_F(SubclassOf, OnlyAcceptsChildClasses)
{
	TSubclassOf<UTestBase> Subclass = UTestDerived::StaticClass();
	EXPECT_EQ(Subclass.Get(), UTestDerived::StaticClass());
	EXPECT_EQ(Subclass.GetDefaultObject(), GetDefault<UTestDerived>());
	Subclass = UTestOther::StaticClass();
	EXPECT_EQ(Subclass.Get(), nullptr);
	Subclass = UTestBase::StaticClass();
	EXPECT_EQ(Subclass->GetName(), TEXT("TestBase"));
}

TEST_F(ScriptClasses, OverrideWinsForEveryCaller)
{
	UClass* ScriptClass = NewScriptClass(UTestBase::StaticClass(), TEXT("BP_TestBase_C"));
	ASSERT_NE(ScriptClass, nullptr);
	EXPECT_EQ(NewScriptClass(UTestBase::StaticClass(), TEXT("BP_TestBase_C")), nullptr);
	EXPECT_FALSE(ScriptClass->IsNative());
	EXPECT_EQ(ScriptClass->GetNativeClass(), UTestBase::StaticClass());
	EXPECT_EQ(FindClassByPath(TEXT("BP_TestBase_C")), ScriptClass);

	SetScriptOverride(ScriptClass, TEXT("Compute"), &UTestBase::Compute, [](UTestBase* Self, int32 In)
					  { return In * 100 + Self->IntValue; });
	SetScriptOverride(ScriptClass, TEXT("Greet"), &ITestGreeter::Greet, [](UObject* Self, const FString& Who)
					  { return TEXT("Script greets ") + Who; });
	FString Pinged;
	SetScriptOverride(ScriptClass, TEXT("OnPinged"), &UTestBase::OnPinged, [&Pinged](UObject* Self, const FString& From)
					  { Pinged = From; });

	UTestBase* Scripted = NewObject<UTestBase>(nullptr, ScriptClass);
	ASSERT_NE(Scripted, nullptr);
	EXPECT_EQ(Scripted->GetClass(), ScriptClass);
	EXPECT_TRUE(Scripted->IsA<UTestBase>());
	EXPECT_EQ(Cast<UTestBase>(Scripted), Scripted);
	EXPECT_EQ(Scripted->IntValue, 1);

	EXPECT_EQ(Scripted->Compute(2), 201);
	EXPECT_EQ(Scripted->CallCompute(3), 301);
	EXPECT_EQ(ITestGreeter::Execute_Greet(Scripted, TEXT("Ann")), TEXT("Script greets Ann"));
	EXPECT_EQ(Cast<ITestGreeter>(Scripted)->Greet(TEXT("Bob")), TEXT("Script greets Bob"));
	Scripted->OnPinged(TEXT("server"));
	EXPECT_EQ(Pinged, TEXT("server"));

	// Native objects keep their native behaviour.
	UTestBase* Native = MakeBase();
	UTestDerived* Derived = NewObject<UTestDerived>();
	EXPECT_EQ(Native->Compute(2), 3);
	EXPECT_EQ(Derived->CallCompute(2), 20);
	EXPECT_EQ(ITestGreeter::Execute_Greet(Native, TEXT("Ann")), TEXT("Hello Ann"));
	Pinged.Empty();
	Native->OnPinged(TEXT("ignored"));
	EXPECT_TRUE(Pinged.IsEmpty());

	// A script class of a script class inherits the override.
	UClass* Grandchild = NewScriptClass(ScriptClass, TEXT("BP_Grandchild_C"));
	EXPECT_EQ(NewObject<UTestBase>(nullptr, Grandchild)->Compute(1), 101);
}

TEST_F(ScriptClasses, ScriptOnlyInterfaceDispatchesThroughExecute)
{
	UClass* ScriptClass = NewScriptClass(UTestOther::StaticClass(), TEXT("BP_Greeter_C"));
	ScriptClass->AddInterface(UTestGreeter::StaticClass());
	SetScriptOverride(ScriptClass, TEXT("Greet"), &ITestGreeter::Greet, [](UObject* Self, const FString& Who)
					  { return Self->GetName() + TEXT(" to ") + Who; });
	UObject* Object = NewObject<UObject>(nullptr, ScriptClass, TEXT("Greeter"));
	EXPECT_TRUE(Object->Implements<UTestGreeter>());
	EXPECT_EQ(Cast<ITestGreeter>(Object), nullptr);
	EXPECT_EQ(ITestGreeter::Execute_Greet(Object, TEXT("you")), TEXT("Greeter to you"));
	EXPECT_EQ(ITestGreeter::Execute_Greet(nullptr, TEXT("you")), TEXT(""));

	TScriptInterface<ITestGreeter> Interface = Object;
	EXPECT_EQ(Interface.GetObject(), Object);
	EXPECT_EQ(Interface.GetInterface(), nullptr);
	UTestBase* Native = MakeBase();
	Interface = Native;
	EXPECT_EQ(Interface.GetInterface(), static_cast<ITestGreeter*>(Native));
}

TEST_F(GarbageCollection, UnreferencedObjectsGoAndWeakPointersFollow)
{
	int32 Destroyed = 0;
	UTestOther* Loose = NewObject<UTestOther>();
	Loose->DestroyCounter = &Destroyed;
	UTestOther* Rooted = NewObject<UTestOther>();
	Rooted->AddToRoot();
	UTestBase* Holder = MakeBase();
	Holder->AddToRoot();
	UTestOther* ByProperty = NewObject<UTestOther>();
	UTestOther* ByArray = NewObject<UTestOther>();
	UTestOther* ByMap = NewObject<UTestOther>();
	UTestOther* ByStruct = NewObject<UTestOther>();
	UTestOther* ByInlineStruct = NewObject<UTestOther>();
	UTestOther* ByNative = NewObject<UTestOther>();
	UTestOther* OuterOfKept = NewObject<UTestOther>();
	UTestOther* KeptInner = NewObject<UTestOther>(OuterOfKept);
	Holder->ObjectRef = ByProperty;
	Holder->ObjectArray.Add(ByArray);
	Holder->ObjectMap.Add(TEXT("Key"), ByMap);
	Holder->Structs.AddDefaulted_GetRef().Ref = ByStruct;
	Holder->Struct.Ref = ByInlineStruct;
	Holder->NativeOnlyRef = ByNative;
	Holder->ObjectArray.Add(KeptInner);
	Holder->WeakRef = Loose;

	TWeakObjectPtr<UTestOther> WeakLoose = Loose;
	TArray<TWeakObjectPtr<UObject>> Kept = {Rooted, ByProperty, ByArray, ByMap, ByStruct, ByNative, OuterOfKept, KeptInner, Holder->Child.Get(), ByInlineStruct};
	const FDelegateObjectRef DelegateRef = DelegateObjectSeam::MakeRef(Loose);
	EXPECT_TRUE(DelegateObjectSeam::IsAlive(DelegateRef));

	CollectGarbage();

	EXPECT_EQ(Destroyed, 1);
	EXPECT_FALSE(WeakLoose.IsValid());
	EXPECT_EQ(WeakLoose.Get(), nullptr);
	EXPECT_TRUE(WeakLoose.IsStale());
	EXPECT_FALSE(Holder->WeakRef.IsValid());
	EXPECT_FALSE(DelegateObjectSeam::IsAlive(DelegateRef));
	for (const TWeakObjectPtr<UObject>& Weak : Kept)
	{
		EXPECT_TRUE(Weak.IsValid());
	}

	// A slot reused by a new object never resolves through the old pointer.
	for (int32 I = 0; I < 4; ++I)
	{
		NewObject<UTestOther>();
	}
	EXPECT_EQ(WeakLoose.Get(), nullptr);

	Rooted->RemoveFromRoot();
	Holder->ObjectMap.Empty();
	CollectGarbage();
	EXPECT_FALSE(Kept[0].IsValid());
	EXPECT_FALSE(Kept[3].IsValid());
	EXPECT_TRUE(Kept[1].IsValid());
}

// Its class keeps a default object, but not one marked as garbage: that goes, and the next use
// makes the default afresh from the constructor, without what was written into the old one.
TEST_F(GarbageCollection, ADefaultMarkedAsGarbageGoesAndIsMadeAfreshOnItsNextUse)
{
	UTestOther* Default = GetMutableDefault<UTestOther>();
	Default->X = 41;
	TWeakObjectPtr<UObject> WeakDefault = Default;
	Default->MarkAsGarbage();
	CollectGarbage();
	EXPECT_FALSE(WeakDefault.IsValid());
	UTestOther* Fresh = GetMutableDefault<UTestOther>();
	ASSERT_NE(Fresh, nullptr);
	EXPECT_TRUE(Fresh->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(Fresh->X, 0);

	TWeakObjectPtr<UObject> WeakFresh = Fresh;
	CollectGarbage();
	EXPECT_EQ(WeakFresh.Get(), Fresh) << "a default nobody else refers to stays with its class";
}

TEST_F(GarbageCollection, GarbageIsCollectedEvenWhenReferenced)
{
	UTestBase* Holder = MakeBase();
	Holder->AddToRoot();
	UTestOther* Doomed = NewObject<UTestOther>();
	Holder->ObjectRef = Doomed;
	Holder->ObjectArray.Add(Doomed);
	Holder->Struct.Ref = Doomed;
	TWeakObjectPtr<UTestOther> Weak = Doomed;
	Doomed->MarkAsGarbage();
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_EQ(Weak.Get(true), Doomed);

	CollectGarbage();
	EXPECT_EQ(Holder->ObjectRef, nullptr);
	ASSERT_EQ(Holder->ObjectArray.Num(), 1);
	EXPECT_EQ(Holder->ObjectArray[0], nullptr);
	EXPECT_EQ(Holder->Struct.Ref, nullptr);
	EXPECT_EQ(Weak.Get(true), nullptr);
}

// An inner pointing back at its own outer (a slot at its panel) keeps the pointer while the outer
// lives, and has it cleared like any reference to garbage once the outer is garbage, though the
// outer itself stays as long as the rooted inner does.
TEST_F(GarbageCollection, AReferenceToItsOwnOuterIsClearedOnlyWhenTheOuterIsGarbage)
{
	for (const bool bOuterIsGarbage : {false, true})
	{
		SCOPED_TRACE(bOuterIsGarbage ? "garbage outer" : "live outer");
		UTestBase* Outer = MakeBase();
		Outer->AddToRoot();
		// Siblings visited one after another share the outer: each must see it cleared or kept.
		UTestBase* Inners[2] = {MakeBase(Outer), MakeBase(Outer)};
		for (UTestBase* Inner : Inners)
		{
			Inner->AddToRoot();
			Inner->ObjectRef = Outer;
			Inner->ObjectArray.Add(Outer);
			Inner->Struct.Ref = Outer;
		}
		TWeakObjectPtr<UTestBase> WeakOuter = Outer;
		if (bOuterIsGarbage)
		{
			Outer->RemoveFromRoot();
			Outer->MarkAsGarbage();
		}

		CollectGarbage();

		EXPECT_EQ(WeakOuter.Get(true), Outer);
		UObject* const Expected = bOuterIsGarbage ? nullptr : Outer;
		for (UTestBase* Inner : Inners)
		{
			EXPECT_EQ(Inner->ObjectRef, Expected);
			ASSERT_EQ(Inner->ObjectArray.Num(), 1);
			EXPECT_EQ(Inner->ObjectArray[0], Expected);
			EXPECT_EQ(Inner->Struct.Ref, Expected);
			Inner->RemoveFromRoot();
		}
		Outer->RemoveFromRoot();
		ResetObjectSystemForTests();
	}
}

// The collector knows a live object by its slot in the object table. A pointer kept past its
// object names a slot another object may have taken since: it is cleared, not taken for the
// newcomer, and keeps nothing alive.
TEST_F(GarbageCollection, AReferenceOutlivingItsObjectIsNotTakenForTheObjectInItsSlot)
{
	UTestBase* Holder = MakeBase();
	Holder->AddToRoot();
	UObject* const Stale = NewObject<UTestOther>();
	const int32 StaleSlot = Stale->GetUniqueID();
	CollectGarbage();
	// An object of another size takes the slot but not the address.
	UObject* Newcomer = nullptr;
	for (int32 Try = 0; Try < 64 && (Newcomer == nullptr || Newcomer->GetUniqueID() != StaleSlot); ++Try)
	{
		Newcomer = NewObject<UObject>(GetTransientPackage());
	}
	ASSERT_EQ(Newcomer->GetUniqueID(), StaleSlot);
	ASSERT_NE(Newcomer, Stale);
	const TWeakObjectPtr<UObject> WeakNewcomer = Newcomer;
	Holder->ObjectRef = Stale;
	Holder->ObjectArray.Add(Stale);

	CollectGarbage();

	EXPECT_EQ(Holder->ObjectRef, nullptr);
	ASSERT_EQ(Holder->ObjectArray.Num(), 1);
	EXPECT_EQ(Holder->ObjectArray[0], nullptr);
	EXPECT_FALSE(WeakNewcomer.IsValid());
	Holder->RemoveFromRoot();
}

namespace
{
	class FTestReferencer : public FGCObject
	{
	public:
		void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObjects(Objects); }
		TArray<UObject*> Objects;
	};
}

TEST_F(GarbageCollection, GCObjectsAndStandaloneFlagKeepObjects)
{
	FTestReferencer Referencer;
	Referencer.Objects.Add(NewObject<UTestOther>());
	TWeakObjectPtr<UObject> ByReferencer = Referencer.Objects[0];
	TWeakObjectPtr<UObject> Standalone = NewObject<UTestOther>(nullptr, UTestOther::StaticClass(), NAME_None, RF_Standalone);
	CollectGarbage();
	EXPECT_TRUE(ByReferencer.IsValid());
	EXPECT_TRUE(Standalone.IsValid());
	CollectGarbage(RF_NoFlags);
	EXPECT_FALSE(Standalone.IsValid());
	Referencer.Objects.Empty();
	CollectGarbage();
	EXPECT_FALSE(ByReferencer.IsValid());
}

namespace
{
	// Every live object's outer is live too: nothing points at a freed outer. The iteration skips
	// garbage, so the garbage that may still live is named by weak pointers.
	void ExpectEveryOuterIsLive(std::initializer_list<TWeakObjectPtr<UObject>> MaybeGarbage)
	{
		TSet<const UObject*> Live;
		for (TObjectIterator<UObject> It(RF_NoFlags); It; ++It)
		{
			Live.Add(*It);
		}
		for (const TWeakObjectPtr<UObject>& Weak : MaybeGarbage)
		{
			if (const UObject* Object = Weak.Get(true))
			{
				Live.Add(Object);
			}
		}
		for (const UObject* Object : Live)
		{
			if (const UObject* Outer = Object->GetOuter())
			{
				EXPECT_TRUE(Live.Contains(Outer)) << "an object outlived its outer";
			}
		}
	}
}

// A chain Top > Middle > Leaf of outers, with one link garbage, rooted or held, collected.
TEST_F(GarbageCollection, AnObjectNeverOutlivesItsOuter)
{
	enum ELink : uint8
	{
		None = 0,
		Top = 1,
		Middle = 2,
		Leaf = 4,
	};
	struct FCase
	{
		const char* Name;
		uint8 Garbage;
		uint8 Rooted;
		uint8 HeldByProperty;
		uint8 HeldByReferencer;
		uint8 Standalone;
		uint8 Survivors;
	};
	const FCase Cases[] = {
		{"a held leaf keeps its outers", None, None, Leaf, None, None, Top | Middle | Leaf},
		{"a leaf held natively keeps its outers", None, None, None, Leaf, None, Top | Middle | Leaf},
		{"an unheld chain goes", None, None, None, None, None, None},
		{"garbage in the middle takes the held leaf", Middle, None, Top | Leaf, None, None, Top},
		{"garbage in the middle takes the natively held leaf", Middle, None, Top, Leaf, None, Top},
		{"garbage in the middle takes a standalone leaf", Middle, None, Top, None, Leaf, Top},
		{"garbage at the top takes the whole chain", Top, None, Middle | Leaf, Leaf, None, None},
		{"a garbage leaf goes alone", Leaf, None, Middle | Leaf, Leaf, None, Top | Middle},
		{"a rooted leaf keeps its garbage outers", Top | Middle, Leaf, None, None, None, Top | Middle | Leaf},
		{"a rooted middle keeps what it holds inside garbage", Top, Middle, Leaf, None, None, Top | Middle | Leaf},
		{"a rooted middle does not save garbage inside it", Leaf, Middle, Leaf, None, None, Top | Middle},
	};
	const ELink Links[] = {Top, Middle, Leaf};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UTestBase* Holder = MakeBase();
		Holder->AddToRoot();
		FTestReferencer Referencer;
		UTestOther* Chain[3] = {};
		for (int32 I = 0; I < 3; ++I)
		{
			const EObjectFlags Flags = (Case.Standalone & Links[I]) ? RF_Standalone : RF_NoFlags;
			Chain[I] = NewObject<UTestOther>(I == 0 ? nullptr : Chain[I - 1], UTestOther::StaticClass(), NAME_None, Flags);
		}
		TWeakObjectPtr<UObject> Weak[3];
		for (int32 I = 0; I < 3; ++I)
		{
			Weak[I] = Chain[I];
			if (Case.HeldByProperty & Links[I])
			{
				Holder->ObjectArray.Add(Chain[I]);
			}
			if (Case.HeldByReferencer & Links[I])
			{
				Referencer.Objects.Add(Chain[I]);
			}
			if (Case.Garbage & Links[I])
			{
				Chain[I]->MarkAsGarbage();
			}
			if (Case.Rooted & Links[I])
			{
				Chain[I]->AddToRoot();
			}
		}

		CollectGarbage();

		for (int32 I = 0; I < 3; ++I)
		{
			EXPECT_EQ(Weak[I].Get(true) != nullptr, (Case.Survivors & Links[I]) != 0) << "link " << I;
		}
		ExpectEveryOuterIsLive({Weak[0], Weak[1], Weak[2]});
		// What is gone is no longer held: the holders' pointers were cleared, not left dangling.
		for (const TObjectPtr<UObject>& Held : Holder->ObjectArray)
		{
			EXPECT_TRUE(Held == nullptr || Weak[0].Get(true) == Held || Weak[1].Get(true) == Held || Weak[2].Get(true) == Held);
		}
		for (const UObject* Held : Referencer.Objects)
		{
			EXPECT_TRUE(Held == nullptr || Weak[0].Get(true) == Held || Weak[1].Get(true) == Held || Weak[2].Get(true) == Held);
		}

		// The reset walks every survivor's owner chain, and then leaves nothing of the test.
		Referencer.Objects.Empty();
		ResetObjectSystemForTests();
		for (const TWeakObjectPtr<UObject>& Link : Weak)
		{
			EXPECT_EQ(Link.Get(true), nullptr);
		}
		ExpectEveryOuterIsLive({Weak[0], Weak[1], Weak[2]});
	}
}

// A type is an object with an outer too: the class of a live object keeps its package even when
// the package was thrown away.
TEST_F(GarbageCollection, TheClassOfALiveObjectKeepsItsGarbagePackage)
{
	UPackage* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName(TEXT("/Game/ThrownAway")));
	UClass* ScriptClass = NewScriptClass(UTestBase::StaticClass(), TEXT("BP_ThrownAway_C"), Package);
	ASSERT_NE(ScriptClass, nullptr);
	UObject* Instance = NewObject<UObject>(nullptr, ScriptClass);
	Instance->AddToRoot();
	TWeakObjectPtr<UObject> WeakPackage = Package;
	TWeakObjectPtr<UObject> WeakClass = ScriptClass;
	Package->MarkAsGarbage();

	CollectGarbage(RF_NoFlags);

	EXPECT_TRUE(WeakClass.Get(true) != nullptr);
	EXPECT_TRUE(WeakPackage.Get(true) != nullptr);
	ExpectEveryOuterIsLive({WeakPackage, WeakClass});
	EXPECT_EQ(Instance->GetClass(), ScriptClass);
	ResetObjectSystemForTests();
	EXPECT_EQ(WeakClass.Get(true), nullptr);
	EXPECT_EQ(WeakPackage.Get(true), nullptr);
}

// A world of thousands of objects, large enough for the collector to share its marking out among
// threads, with every way to be kept or lost spread over it: roots, holders, references between
// objects, garbage, inners of garbage made long after their outer, default subobjects made long
// after their owner (so far apart in the object table that no read of nearby entries finds both),
// and objects whose class reports a reference reflection cannot see.
TEST_F(GarbageCollection, ALargeWorldKeepsAndFreesExactlyWhatItsReferencesSay)
{
	enum class EFate : uint8
	{
		Rooted,
		Held,
		ReferencedByRooted,
		Unheld,
		HeldGarbage,
		HeldInsideGarbage,
	};
	constexpr int32 NumFates = 6;
	constexpr int32 NumObjects = 6000;
	// Far enough back that an inner and its outer lie in different parts of the table.
	constexpr int32 OuterStride = 6 * 400;
	for (const bool bThreads : {true, false})
	{
		SCOPED_TRACE(bThreads ? "on several threads" : "on one thread");
		FApp::SetUseThreadingForPerformance(bThreads);
		UTestNode* Holder = NewObject<UTestNode>();
		Holder->AddToRoot();
		TArray<UTestNode*> Objects;
		TArray<EFate> Fates;
		// Only its object holds a payload, so a visit of the object that the collector skips loses
		// it. Every other payload reports one more object of its own, seen by no property.
		TArray<TWeakObjectPtr<UObject>> WeakPayloads, WeakNativelyHeld;
		for (int32 I = 0; I < NumObjects; ++I)
		{
			const EFate Fate = (EFate)(I % NumFates);
			UObject* Outer = nullptr;
			if (Fate == EFate::HeldInsideGarbage)
			{
				Outer = Objects[I >= OuterStride + 1 ? I - OuterStride - 1 : I - 1];
			}
			UTestNode* Object = NewObject<UTestNode>(Outer);
			if (I % 2 == 0)
			{
				Object->Refs.Add(NewObject<UTestOther>());
				WeakNativelyHeld.Add(nullptr);
			}
			else
			{
				UTestBase* Payload = MakeBase();
				Payload->NativeOnlyRef = NewObject<UTestOther>();
				Object->Refs.Add(Payload);
				WeakNativelyHeld.Add(Payload->NativeOnlyRef);
			}
			WeakPayloads.Add(Object->Refs[0].Get());
			Objects.Add(Object);
			Fates.Add(Fate);
			switch (Fate)
			{
				case EFate::Rooted:
					Object->AddToRoot();
					break;
				case EFate::Held:
				case EFate::HeldGarbage:
				case EFate::HeldInsideGarbage:
					Holder->Refs.Add(Object);
					break;
				case EFate::ReferencedByRooted:
					Objects[I - 2]->Ref = Object;
					break;
				case EFate::Unheld:
					break;
			}
		}
		// Default subobjects nothing points at, made after every owner; every third one is garbage.
		TArray<UTestOther*> LateSubobjects;
		for (int32 I = 0; I < NumObjects; ++I)
		{
			LateSubobjects.Add(NewObject<UTestOther>(Objects[I], UTestOther::StaticClass(), NAME_None, RF_DefaultSubObject));
		}
		// Nothing can be made inside garbage, so it is thrown away once the world is whole.
		for (int32 I = 0; I < NumObjects; ++I)
		{
			if (Fates[I] == EFate::HeldGarbage)
			{
				Objects[I]->MarkAsGarbage();
			}
			if (I % 3 == 0)
			{
				LateSubobjects[I]->MarkAsGarbage();
			}
		}
		TArray<TWeakObjectPtr<UObject>> WeakObjects, WeakLateSubobjects;
		for (int32 I = 0; I < NumObjects; ++I)
		{
			WeakObjects.Add(Objects[I]);
			WeakLateSubobjects.Add(LateSubobjects[I]);
		}
		const int32 NumHeld = Holder->Refs.Num();

		CollectGarbage();

		int32 Mismatches = 0;
		for (int32 I = 0; I < NumObjects && Mismatches < 10; ++I)
		{
			const bool bSurvives = Fates[I] == EFate::Rooted || Fates[I] == EFate::Held || Fates[I] == EFate::ReferencedByRooted;
			const bool bObject = WeakObjects[I].Get(true) != nullptr;
			const bool bPayload = WeakPayloads[I].Get(true) != nullptr;
			const bool bNative = WeakNativelyHeld[I].Get(true) != nullptr;
			const bool bLate = WeakLateSubobjects[I].Get(true) != nullptr;
			const bool bNativeExpected = bSurvives && I % 2 == 1;
			const bool bLateExpected = bSurvives && I % 3 != 0;
			if (bObject != bSurvives || bPayload != bSurvives || bNative != bNativeExpected || bLate != bLateExpected)
			{
				++Mismatches;
				ADD_FAILURE() << "object " << I << " of fate " << (int32)Fates[I] << ": object, payload, natively held, late subobject " << bObject << bPayload << bNative << bLate << ", expected " << bSurvives << bSurvives << bNativeExpected << bLateExpected;
			}
		}
		// The holder still lists every object it held, with those that went cleared, not left dangling.
		ASSERT_EQ(Holder->Refs.Num(), NumHeld);
		int32 Held = 0;
		for (int32 I = 0; I < NumObjects; ++I)
		{
			if (Fates[I] == EFate::Held || Fates[I] == EFate::HeldGarbage || Fates[I] == EFate::HeldInsideGarbage)
			{
				EXPECT_EQ(Holder->Refs[Held] != nullptr, Fates[I] == EFate::Held) << "entry " << Held;
				++Held;
			}
		}
		ExpectEveryOuterIsLive({});

		for (int32 I = 0; I < NumObjects; I += NumFates)
		{
			Objects[I]->RemoveFromRoot();
		}
		Holder->RemoveFromRoot();
		ResetObjectSystemForTests();
	}
	FApp::SetUseThreadingForPerformance(true);
}

TEST_F(ObjectIteration, IteratesLiveObjectsOfAClass)
{
	UTestBase* A = MakeBase();
	UTestDerived* B = NewObject<UTestDerived>();
	NewObject<UTestOther>();
	TArray<UTestBase*> Seen;
	for (TObjectIterator<UTestBase> It; It; ++It)
	{
		Seen.Add(*It);
	}
	EXPECT_TRUE(Seen.Contains(A));
	EXPECT_TRUE(Seen.Contains(B));
	EXPECT_FALSE(Seen.Contains(GetMutableDefault<UTestBase>()));
	B->MarkAsGarbage();
	TArray<UObject*> Objects;
	GetObjectsOfClass(UTestDerived::StaticClass(), Objects);
	EXPECT_FALSE(Objects.Contains(B));
}

namespace
{
	TSet<UObject*> InnersOf(const UObject* Outer, bool bNested)
	{
		TArray<UObject*> Found;
		GetObjectsWithOuter(Outer, Found, bNested);
		TSet<UObject*> Result;
		for (UObject* Object : Found)
		{
			Result.Add(Object);
		}
		EXPECT_EQ(Result.Num(), Found.Num()) << "an object is listed once";
		return Result;
	}
}

// Inners are found through their outer as objects are made, moved to another outer and freed,
// also when the collector frees an outer together with its inners and new objects take the freed
// slots.
TEST_F(ObjectIteration, InnersFollowTheirOuterThroughMovesAndCollection)
{
	UTestBase* Parent = MakeBase(nullptr, TEXT("Parent"));
	Parent->AddToRoot();
	UTestBase* Other = MakeBase(nullptr, TEXT("Other"));
	Other->AddToRoot();
	UTestOther* Kept = NewObject<UTestOther>(Parent, UTestOther::StaticClass(), TEXT("Kept"));
	UTestOther* Loose = NewObject<UTestOther>(Parent, UTestOther::StaticClass(), TEXT("Loose"));
	UTestOther* Deep = NewObject<UTestOther>(Kept, UTestOther::StaticClass(), TEXT("Deep"));
	Parent->ObjectArray = {Kept, Deep};
	UObject* Child = Parent->Child.Get();

	EXPECT_EQ(InnersOf(Parent, false), TSet<UObject*>({Child, Kept, Loose}));
	EXPECT_EQ(InnersOf(Parent, true), TSet<UObject*>({Child, Kept, Loose, Deep}));
	EXPECT_EQ(InnersOf(Kept, true), TSet<UObject*>({Deep}));
	EXPECT_TRUE(InnersOf(Deep, true).IsEmpty());

	// A move takes the inner's own inners along.
	ASSERT_TRUE(Kept->Rename(nullptr, Other));
	EXPECT_EQ(InnersOf(Parent, true), TSet<UObject*>({Child, Loose}));
	EXPECT_EQ(InnersOf(Other, true), TSet<UObject*>({Other->Child.Get(), Kept, Deep}));
	// A rename within the same outer keeps it there.
	ASSERT_TRUE(Loose->Rename(TEXT("StillLoose")));
	EXPECT_TRUE(InnersOf(Parent, false).Contains(Loose));

	// An unreferenced outer and its inner go together; the slots they free are taken by new
	// objects elsewhere, which must not show up under the old outers.
	UTestBase* Doomed = MakeBase(nullptr, TEXT("Doomed"));
	UTestOther* DoomedInner = NewObject<UTestOther>(Doomed, UTestOther::StaticClass(), TEXT("DoomedInner"));
	const TWeakObjectPtr<UObject> WeakLoose(Loose);
	const TWeakObjectPtr<UObject> WeakDoomedInner(DoomedInner);
	CollectGarbage();
	ASSERT_FALSE(WeakLoose.IsValid());
	ASSERT_FALSE(WeakDoomedInner.IsValid());
	EXPECT_EQ(InnersOf(Parent, true), TSet<UObject*>({Child}));
	TSet<UObject*> Fresh;
	for (int32 Index = 0; Index < 8; ++Index)
	{
		Fresh.Add(NewObject<UTestOther>(Other));
	}
	EXPECT_EQ(InnersOf(Parent, true), TSet<UObject*>({Child}));
	EXPECT_TRUE(InnersOf(Other, false).Includes(Fresh));
	EXPECT_EQ(InnersOf(nullptr, true).Num(), 0);
}

TEST_F(Duplication, DeepCopiesValuesAndOwnedSubobjects)
{
	UTestBase* External = MakeBase();
	UTestBase* Source = MakeBase(nullptr, TEXT("Source"));
	Source->StringValue = TEXT("Copied");
	Source->Mode = ETestMode::Done;
	Source->Numbers = {4, 5};
	FTestStruct& First = Source->Structs.AddDefaulted_GetRef();
	First.Inners.Add(FTestInner{3, TEXT("Inner")});
	First.Ref = Source->Child;
	Source->Scores.Add(TEXT("A"), 1);
	Source->ObjectRef = External;
	Source->Child->X = 77;
	UTestOther* Extra = NewObject<UTestOther>(Source, UTestOther::StaticClass(), TEXT("Extra"));
	Extra->X = 5;
	Source->ObjectArray.Add(Extra);

	UTestBase* Copy = DuplicateObject(Source, GetTransientPackage(), TEXT("Copy"));
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetFName(), FName(TEXT("Copy")));
	EXPECT_EQ(Copy->StringValue, TEXT("Copied"));
	EXPECT_EQ(Copy->Mode, ETestMode::Done);
	EXPECT_EQ(Copy->Numbers, Source->Numbers);
	ASSERT_EQ(Copy->Structs.Num(), 1);
	EXPECT_EQ(Copy->Structs[0].Inners[0].Label, TEXT("Inner"));
	EXPECT_EQ(*Copy->Scores.Find(TEXT("A")), 1);
	// The copy is deep: changing it leaves the source alone.
	Copy->Structs[0].Inners[0].Value = 9;
	EXPECT_EQ(Source->Structs[0].Inners[0].Value, 3);

	// Owned subobjects are copied and references follow them; other references are kept.
	EXPECT_EQ(Copy->ObjectRef, External);
	ASSERT_NE(Copy->Child, nullptr);
	EXPECT_NE(Copy->Child.Get(), Source->Child.Get());
	EXPECT_EQ(Copy->Child->GetOuter(), Copy);
	EXPECT_EQ(Copy->Child->X, 77);
	EXPECT_EQ(Copy->Structs[0].Ref, Copy->Child.Get());
	ASSERT_EQ(Copy->ObjectArray.Num(), 1);
	UTestOther* ExtraCopy = Cast<UTestOther>(Copy->ObjectArray[0]);
	ASSERT_NE(ExtraCopy, nullptr);
	EXPECT_NE(ExtraCopy, Extra);
	EXPECT_EQ(ExtraCopy->GetOuter(), Copy);
	EXPECT_EQ(ExtraCopy->X, 5);

	EXPECT_EQ(DuplicateObject<UTestBase>(nullptr, nullptr), nullptr);
}

namespace
{
	// Stands in for the content system: "loads" assets by making them on request.
	UObject* FakeLoad(const FSoftObjectPath& Path)
	{
		UPackage* Package = CreatePackage(*Path.GetLongPackageName());
		if (Package == nullptr)
		{
			return nullptr;
		}
		UClass* Class = Path.GetAssetName().StartsWith(TEXT("Other")) ? UTestOther::StaticClass() : UTestBase::StaticClass();
		return NewObject<UObject>(Package, Class, Path.GetAssetFName());
	}
}

TEST_F(SoftReferences, LoadThroughTheLoaderAndCheckTheType)
{
	TSoftObjectPtr<UTestBase> Soft(FSoftObjectPath(TEXT("/Game/Data/DA_Thing.DA_Thing")));
	EXPECT_FALSE(Soft.IsNull());
	EXPECT_TRUE(Soft.IsPending());
	EXPECT_EQ(Soft.LoadSynchronous(), nullptr); // no loader yet
	SetSoftObjectLoader(&FakeLoad);
	UTestBase* Loaded = Soft.LoadSynchronous();
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->GetPathName(), TEXT("/Game/Data/DA_Thing.DA_Thing"));
	EXPECT_EQ(Soft.Get(), Loaded);
	EXPECT_FALSE(Soft.IsPending());
	EXPECT_EQ(Soft.GetAssetName(), TEXT("DA_Thing"));
	EXPECT_EQ(Soft.GetLongPackageName(), TEXT("/Game/Data/DA_Thing"));
	// Already in memory: found without loading again.
	EXPECT_EQ(TSoftObjectPtr<UTestBase>(FSoftObjectPath(TEXT("/Game/Data/DA_Thing"))).LoadSynchronous(), Loaded);

	// A path that names an object of another class gives null.
	TSoftObjectPtr<UTestBase> Wrong(FSoftObjectPath(TEXT("/Game/Data/OtherThing.OtherThing")));
	EXPECT_EQ(Wrong.LoadSynchronous(), nullptr);
	EXPECT_NE(Wrong.ToSoftObjectPath().ResolveObject(), nullptr);

	TSoftClassPtr<UTestBase> SoftClass(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.TestDerived")));
	EXPECT_EQ(SoftClass.LoadSynchronous(), UTestDerived::StaticClass());
	TSoftClassPtr<UTestBase> WrongClass(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.TestOther")));
	EXPECT_EQ(WrongClass.Get(), nullptr);

	TSoftObjectPtr<UTestBase> FromObject(Loaded);
	EXPECT_EQ(FromObject.ToString(), TEXT("/Game/Data/DA_Thing.DA_Thing"));
	EXPECT_EQ(LoadObject<UTestBase>(nullptr, TEXT("/Game/Data/Other2.Other2")), nullptr);
}

TEST_F(SoftReferences, PathsAreNormalised)
{
	struct FCase
	{
		const TCHAR* Input;
		const TCHAR* Expected;
		const TCHAR* Package;
		const TCHAR* Asset;
	};
	const FCase Cases[] = {
		{TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"), TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"), TEXT("/Talmer/Style/DA_Talmer_Style"), TEXT("DA_Talmer_Style")},
		{TEXT("/Game/Maps/Menu"), TEXT("/Game/Maps/Menu.Menu"), TEXT("/Game/Maps/Menu"), TEXT("Menu")},
		{TEXT("  DataAsset'/Game/A.A'  "), TEXT("/Game/A.A"), TEXT("/Game/A"), TEXT("A")},
		{TEXT("\"/Game/B.B\""), TEXT("/Game/B.B"), TEXT("/Game/B"), TEXT("B")},
		{TEXT("/Game/Map.Map:PersistentLevel.Door"), TEXT("/Game/Map.Map:PersistentLevel.Door"), TEXT("/Game/Map"), TEXT("Map")},
		{TEXT("None"), TEXT(""), TEXT(""), TEXT("")},
		{TEXT(""), TEXT(""), TEXT(""), TEXT("")},
		{TEXT("NotAPath"), TEXT(""), TEXT(""), TEXT("")},
		{TEXT("/Game/With Space.X"), TEXT(""), TEXT(""), TEXT("")},
		{TEXT("/Game/Trailing/"), TEXT(""), TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		const FSoftObjectPath Path(Case.Input);
		EXPECT_EQ(Path.ToString(), Case.Expected) << FString(Case.Input).ToUtf8();
		EXPECT_EQ(Path.GetLongPackageName(), Case.Package) << FString(Case.Input).ToUtf8();
		EXPECT_EQ(Path.GetAssetName(), Case.Asset) << FString(Case.Input).ToUtf8();
		EXPECT_EQ(Path.IsNull(), FString(Case.Expected).IsEmpty());
	}
}

TEST_F(ObjectSystemReset, DestroysTestObjectsButKeepsTypes)
{
	UTestBase* Object = MakeBase();
	Object->AddToRoot();
	UClass* ScriptClass = NewScriptClass(UTestBase::StaticClass(), TEXT("BP_Reset_C"));
	TWeakObjectPtr<UObject> WeakObject = Object;
	TWeakObjectPtr<UObject> WeakScript = ScriptClass;
	const UTestBase* Default = GetDefault<UTestBase>();
	ResetObjectSystemForTests();
	EXPECT_FALSE(WeakObject.IsValid());
	EXPECT_FALSE(WeakScript.IsValid());
	EXPECT_EQ(FindClassByPath(TEXT("BP_Reset_C")), nullptr);
	EXPECT_EQ(GetDefault<UTestBase>(), Default);
	EXPECT_EQ(FindClassByPath(TEXT("TestBase")), UTestBase::StaticClass());
	EXPECT_NE(NewObject<UTestBase>(), nullptr);

	// Unnamed objects are numbered from zero again, as in a process of their own.
	UPackage* Before = CreatePackage(TEXT("/Game/Tests/BeforeReset"));
	NewObject<UTestOther>(Before);
	NewObject<UTestOther>(Before);
	ResetObjectSystemForTests();
	EXPECT_EQ(NewObject<UTestOther>(CreatePackage(TEXT("/Game/Tests/AfterReset")))->GetName(), FString(TEXT("TestOther_0")));
}
