// Data assets are text files under the content folders, loaded through soft paths.
#include "Engine/AssetLoader.h"
#include "FrameworkTestTypes.h"
#include "GameTestEngine.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// Gives the project a small set of text assets, some well formed and some deliberately not,
	// for the tests to load by path.
	class FContentTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			// Covers the value syntax: a comment line, a quoted string with a comma in it, a plus
			// sign that appends to an array, and a key that matches no property and must not stop
			// the load.
			InOutOptions.ProjectFiles.Add(TEXT("Content/Data/DA_Speed.uasset"), TEXT(
																					"; tuning\n"
																					"[Asset]\n"
																					"Class=/Script/EngineFrameworkTests.FrameworkTestData\n"
																					"Title=\"Fast, and then some\"\n"
																					"Speed=2.5\n"
																					"+Levels=1\n"
																					"+Levels=4\n"
																					"Unknown=7\n"));
			// Only the first group can be imported. Ghost has a class that does not exist, Lonely
			// is defined in DA_Other alone, and Bad.Name contains a dot. Speed refers to Jump
			// before Jump's section appears, so references cannot be resolved in a single pass
			// from top to bottom.
			InOutOptions.ProjectFiles.Add(TEXT("Content/Data/DA_Layout.uasset"), TEXT(
																					 "[Asset]\n"
																					 "Class=/Script/EngineFrameworkTests.FrameworkTestLayout\n"
																					 "+Groups=(Id=Move,Rows=(Speed,Jump))\n"
																					 "+Groups=(Id=Lost,Rows=(Ghost))\n"
																					 "+Groups=(Id=Foreign,Rows=(Lonely))\n"
																					 "Featured=Jump\n"
																					 "[Object Speed]\n"
																					 "Class=/Script/EngineFrameworkTests.FrameworkTestRow\n"
																					 "Label=\"Run speed\"\n"
																					 "Next=Jump\n"
																					 "[Object Jump]\n"
																					 "Class=/Script/EngineFrameworkTests.FrameworkTestRow\n"
																					 "Label=Jump\n"
																					 "[Object Ghost]\n"
																					 "Class=/Script/Nowhere.Thing\n"
																					 "[Object Bad.Name]\n"
																					 "Class=/Script/EngineFrameworkTests.FrameworkTestRow\n"));
			// The same inner names in another asset are objects of their own.
			InOutOptions.ProjectFiles.Add(TEXT("Content/Data/DA_Other.uasset"), TEXT(
																					"[Asset]\n"
																					"Class=/Script/EngineFrameworkTests.FrameworkTestLayout\n"
																					"Featured=Jump\n"
																					"[Object Jump]\n"
																					"Class=/Script/EngineFrameworkTests.FrameworkTestRow\n"
																					"Label=\"Other jump\"\n"
																					"[Object Lonely]\n"
																					"Class=/Script/EngineFrameworkTests.FrameworkTestRow\n"));
			InOutOptions.ProjectFiles.Add(TEXT("Content/Data/DA_Broken.uasset"), TEXT("[Asset]\nClass=/Script/Nowhere.Thing\n"));
			// The class is valid here; what is lacking is the section header above it.
			InOutOptions.ProjectFiles.Add(TEXT("Content/Data/DA_NoSection.uasset"), TEXT("Class=/Script/EngineFrameworkTests.FrameworkTestData\n"));
		}
	};
}

TEST_F(FContentTest, DataAssetLoadsThroughASoftPathWithItsType)
{
	TSoftObjectPtr<UFrameworkTestData> Soft(FSoftObjectPath(TEXT("/Game/Data/DA_Speed.DA_Speed")));
	// Get only looks for an object already in memory, so it is null until LoadSynchronous reads
	// the file.
	EXPECT_EQ(Soft.Get(), nullptr);
	UFrameworkTestData* Data = Soft.LoadSynchronous();
	ASSERT_NE(Data, nullptr);
	EXPECT_EQ(Data->Title, TEXT("Fast, and then some"));
	EXPECT_FLOAT_EQ(Data->Speed, 2.5f);
	EXPECT_EQ(Data->Levels, TArray<int32>({1, 4}));
	// The type half of the id is the class name without its U prefix, and the other half is the
	// asset's name.
	EXPECT_EQ(Data->GetPrimaryAssetId().ToString(), TEXT("FrameworkTestData:DA_Speed"));
	// Loaded once: every way of asking gives the same object, and it survives collection.
	EXPECT_EQ(LoadObject<UFrameworkTestData>(nullptr, TEXT("/Game/Data/DA_Speed.DA_Speed")), Data);
	// A path without the object name after the dot leads to the same asset.
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/DA_Speed")).TryLoad(), Data);
	// The test holds just a raw and a soft pointer, neither of which keeps an object alive, so the
	// asset must be held elsewhere to survive this.
	CollectGarbage();
	EXPECT_EQ(Soft.Get(), Data);

	// The wrong type, a missing file, an unknown class and a file without its section load as null.
	EXPECT_EQ(TSoftObjectPtr<UOtherTestData>(FSoftObjectPath(TEXT("/Game/Data/DA_Speed.DA_Speed"))).LoadSynchronous(), nullptr);
	// The asset is in memory by now, so the type has to be checked for objects that are found as
	// well as for those freshly loaded.
	EXPECT_EQ(LoadObject<UOtherTestData>(nullptr, TEXT("/Game/Data/DA_Speed.DA_Speed")), nullptr);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/DA_Missing.DA_Missing")).TryLoad(), nullptr);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/DA_Broken.DA_Broken")).TryLoad(), nullptr);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/DA_NoSection.DA_NoSection")).TryLoad(), nullptr);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu.Talmer_MainMenu")).TryLoad(), nullptr);
}

TEST_F(FContentTest, OtherFileKindsRegisterTheirLoader)
{
	// The content is only a placeholder: the loader registered below never reads it.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/Audio/Beep.wav"), TEXT("RIFF")));
	int32 Calls = 0;
	// Loaders are chosen by file extension, given without the dot. This one receives the full file
	// name along with the package and name its object has to use.
	FAssetLoader::Get().RegisterFileLoader(TEXT("wav"), [&Calls](const FString& Filename, UPackage* Package, FName AssetName) -> UObject*
										   {
		++Calls;
		EXPECT_TRUE(Filename.EndsWith(TEXT("/Content/Audio/Beep.wav")));
		// Creating the asset in the given package under the given name is what lets the second
		// TryLoad find it without calling the loader again.
		UOtherTestData* Asset = NewObject<UOtherTestData>(Package, AssetName);
		Asset->Value = 44100;
		return Asset; });
	UOtherTestData* Sound = Cast<UOtherTestData>(FSoftObjectPath(TEXT("/Game/Audio/Beep.Beep")).TryLoad());
	ASSERT_NE(Sound, nullptr);
	EXPECT_EQ(Sound->Value, 44100);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Audio/Beep.Beep")).TryLoad(), Sound);
	EXPECT_EQ(Calls, 1);
	// The loader refers to the local Calls and sits in a shared registry, so it must be gone
	// before this test returns.
	FAssetLoader::Get().UnregisterFileLoader(TEXT("wav"));
}

TEST_F(FContentTest, InlineObjectsBelongToTheirAssetAndAreReferencedByPlainName)
{
	// DA_Other is loaded first on purpose. Its Jump and Lonely are then in memory while DA_Layout
	// is read, so a lookup by bare name across all objects would pick the wrong ones.
	UFrameworkTestLayout* Other = LoadObject<UFrameworkTestLayout>(nullptr, TEXT("/Game/Data/DA_Other.DA_Other"));
	UFrameworkTestLayout* Layout = LoadObject<UFrameworkTestLayout>(nullptr, TEXT("/Game/Data/DA_Layout.DA_Layout"));
	ASSERT_NE(Layout, nullptr);
	ASSERT_NE(Other, nullptr);
	// Guards the indexing below; the exact number of groups is checked further down.
	ASSERT_GE(Layout->Groups.Num(), 1);
	const FFrameworkTestGroup& Move = Layout->Groups[0];
	ASSERT_EQ(Move.Rows.Num(), 2);
	UFrameworkTestRow* Speed = Move.Rows[0];
	UFrameworkTestRow* Jump = Move.Rows[1];
	ASSERT_NE(Speed, nullptr);
	ASSERT_NE(Jump, nullptr);
	EXPECT_EQ(Speed->GetOuter(), Layout);
	EXPECT_EQ(Speed->GetName(), TEXT("Speed"));
	EXPECT_EQ(Speed->Label, TEXT("Run speed"));
	// Objects refer to each other and the asset to them, whatever their order in the file.
	EXPECT_EQ(Speed->Next, Jump);
	EXPECT_EQ(Layout->Featured, Jump);
	ASSERT_NE(Other->Featured, nullptr);
	// Both assets define a Jump, and each must point at its own.
	EXPECT_NE(Other->Featured, Jump);
	EXPECT_EQ(Other->Featured->Label, TEXT("Other jump"));
	EXPECT_EQ(Other->Featured->GetOuter(), Other);

	// An object of a class that does not exist is not made, so the group that lists it does not
	// import and is skipped, as is one that names another asset's object; a name that is no plain
	// name makes no object.
	EXPECT_EQ(Layout->Groups.Num(), 1);
	TArray<UObject*> Inner;
	// The last argument leaves out nested objects. Speed and Jump are the two expected; Ghost and
	// Bad.Name yield none.
	GetObjectsWithOuter(Layout, Inner, false);
	EXPECT_EQ(Inner.Num(), 2);

	CollectGarbage();
	// The rows must stay alive through the asset that refers to them, since the local pointers do
	// not protect them from collection.
	EXPECT_EQ(Layout->Groups[0].Rows[0], Speed);
	EXPECT_EQ(Speed->Label, TEXT("Run speed"));
}
