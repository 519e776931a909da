// The module rules of the plugin's one module, as a project of the engine builds it. The modules
// named here are the ones whose headers the module includes: public headers' modules are public
// dependencies (a game that includes our headers needs them too), the rest private. CTest checks
// that this file, the includes and the CMake build of the stand-in agree.

using UnrealBuildTool;

public class Talmer : ModuleRules
{
	public Talmer(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"InputCore",
			"SlateCore",
			"Slate",
			"UMG",
			"HTTP",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"ImageWrapper",
			"Json",
			"MediaAssets",
			"MoviePlayer",
			"OnlineSubsystem",
			"OnlineSubsystemUtils",
		});
	}
}
