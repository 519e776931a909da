/*
 * Supplies the layout that lists the entries of the main menu and the pause menu. Get resolves the
 * asset named in the project settings and caches it in a process-wide holder, falling back to the
 * class defaults that the constructor fills in. ForgetMenuLayout empties the holder, so the next
 * Get starts afresh.
 */
#include "Frontend/TalmerMenuLayout.h"

#include "TalmerLog.h"
#include "TalmerProcessResets.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	FTalmerMenuEntry MakeEntry(const TCHAR* Id, ETalmerEntryAction Action)
	{
		FTalmerMenuEntry Entry;
		Entry.Id = FName(Id);
		Entry.Action = Action;
		return Entry;
	}

	// The layout asset in force, kept alive through collections. The weak twin notices an asset
	// that went with a reset of the object system, which the strong reference cannot tell.
	struct FLayoutHolder final : public FGCObject
	{
		// The path of the last lookup, stored even when it gave no layout, so that Get can tell a
		// changed setting from a repeated failure.
		FSoftObjectPath Path;
		TObjectPtr<UTalmerMenuLayout> Layout;
		TWeakObjectPtr<UTalmerMenuLayout> LayoutWeak;

		void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Layout); }
		FString GetReferencerName() const override { return TEXT("TalmerMenuLayout holder"); }
	};
}

namespace
{
	FLayoutHolder& LayoutHolder()
	{
		// Built on first use, since an FGCObject registers with the garbage collector as it is
		// constructed.
		static FLayoutHolder Holder;
		return Holder;
	}
}

void TalmerProcessResets::ForgetMenuLayout()
{
	FLayoutHolder& Holder = LayoutHolder();
	Holder.Path.Reset();
	Holder.Layout = nullptr;
	Holder.LayoutWeak.Reset();
}

// These lists are also the fallback: Get returns the class default object, which this constructor
// filled.
UTalmerMenuLayout::UTalmerMenuLayout()
{
	using A = ETalmerEntryAction;
	MainMenu = {
		MakeEntry(TEXT("ContinueButton"), A::Continue),
		MakeEntry(TEXT("NewGameButton"), A::NewGame),
		MakeEntry(TEXT("LoadButton"), A::LoadGame),
		MakeEntry(TEXT("MultiplayerButton"), A::Multiplayer),
		MakeEntry(TEXT("NewsButton"), A::News),
		MakeEntry(TEXT("SettingsButton"), A::Settings),
		MakeEntry(TEXT("CreditsButton"), A::Credits),
		MakeEntry(TEXT("QuitButton"), A::Quit),
	};
	// SettingsButton, LoadButton and QuitButton occur in both menus, so an Id tells entries apart
	// within one list, not across the two.
	PauseMenu = {
		MakeEntry(TEXT("ResumeButton"), A::Resume),
		MakeEntry(TEXT("SettingsButton"), A::Settings),
		MakeEntry(TEXT("ControlsButton"), A::InputGuide),
		MakeEntry(TEXT("SaveButton"), A::SaveGame),
		MakeEntry(TEXT("LoadButton"), A::LoadGame),
		MakeEntry(TEXT("MainMenuButton"), A::MainMenu),
		MakeEntry(TEXT("QuitButton"), A::Quit),
	};
}

// Falls back to the shared class default object, so a caller that changed the result could change
// the defaults for everyone.
UTalmerMenuLayout* UTalmerMenuLayout::Get()
{
	FLayoutHolder& Holder = LayoutHolder();
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const FSoftObjectPath Path = Project ? Project->MenuLayout.ToSoftObjectPath() : FSoftObjectPath();

	UTalmerMenuLayout* Layout = Holder.LayoutWeak.Get();
	// Looks up again when the setting changed, or when a path is set but its layout is not alive.
	// With no path set and none before, nothing is loaded.
	if (Path != Holder.Path || (!Path.IsNull() && Layout == nullptr))
	{
		// Looked up again on every call while unusable: said once per path, not once per frame.
		const bool bNewPath = Path != Holder.Path;
		// Must come after bNewPath is worked out, or the comparison would find no change and the
		// warning would never be logged.
		Holder.Path = Path;
		UObject* Asset = Path.IsNull() ? nullptr : Path.TryLoad();
		Layout = Cast<UTalmerMenuLayout>(Asset);
		if (Asset && !Layout && bNewPath)
		{
			UE_LOG(LogTalmer, Warning, TEXT("Menu layout %s is not a menu layout asset; using the default layout."), *Path.ToString());
		}
		Holder.Layout = Layout;
		Holder.LayoutWeak = Layout;
	}
	return Layout ? Layout : GetMutableDefault<UTalmerMenuLayout>();
}
