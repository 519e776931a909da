#!/usr/bin/env python3
"""Fails when a source of the plugin includes a plugin header of a higher layer.

Every .h and .cpp under the plugin's Private/ and Public/ is given a layer (the table below); each
of its `#include "..."` lines that names a plugin header is checked against the layer of that
header. An include may stay in its own layer or go down, never up. Features share one layer and
may include each other's subsystems and types, but never each other's screens and widgets: those
are reached through the subsystem that opens them, so no feature depends on how another one looks.

Usage: check-include-layers.py <plugin source dir (the folder holding Private/ and Public/)>
       check-include-layers.py --self-test   (the check finds each kind of fault in a small tree)
"""
import pathlib
import re
import sys
import tempfile

# The order, lowest first, and why it is this one:
# - base: what every layer reads, reading only each other: the shared types, the built-in text
#   table, the project settings (so their fields are of shared types, never a feature's), the log
#   and the process-reset hooks.
# - style: looks (colours, fonts, icons) read by every widget.
# - widgets: the widget kit and the screen base; they know looks, not menus.
# - core: the screen framework (stack, pool, layers, input routing, focus, upkeep). It places
#   screens it does not define: the features register their classes and hooks with it.
# - features: the menus, settings, saves, loading, sessions and lobby, built on the framework.
# - examples: code written as a game of the plugin would write it, on top of the features.
# - fronts: the few files that know every feature: the menu subsystem's screen openers, its start
#   flow and dialogs, the wiring that registers the features with the core, the script library,
#   the module and the process-wide reset.
LAYER_ORDER = ["base", "style", "widgets", "core", "features", "examples", "fronts"]

FOLDER_LAYERS = {
	"Types": "base",
	"Text": "base",
	"Style": "style",
	"Widgets": "widgets",
	"Menu": "core",
	"Settings": "features",
	"Save": "features",
	"Loading": "features",
	"Frontend": "features",
	"Online": "features",
	"Lobby": "features",
	"Examples": "examples",
	# The menu subsystem's openers, dialogs, start flow and the wiring of the features into the
	# core: members of the core's class, but the only place that names the feature screens.
	"Fronts": "fronts",
}

# Files whose layer is not their folder's: the root files.
FILE_LAYERS = {
	"TalmerLog.h": "base",
	"TalmerModule.h": "base",
	"TalmerProcessState.h": "base",
	"TalmerProcessResets.h": "base",
	"TalmerAssetSetting.h": "base",
	"TalmerProjectSettings.h": "base",
	"TalmerProjectSettings.cpp": "base",
	"TalmerLibrary.h": "fronts",
	"TalmerLibrary.cpp": "fronts",
	"TalmerModule.cpp": "fronts",
	"TalmerProcessState.cpp": "fronts",
}

# Includes known to break the rules, each with the reason it still stands. They are printed on
# every run so they stay in sight; an entry that no longer matches an include fails the check.
WAIVED = {
	# The host screen and the lobby show their options in the settings' own row, which edits a
	# setting object and so cannot stand in Widgets/ below the settings it reads.
	("Lobby/TalmerLobbyScreen.cpp", "Settings/Rows/TalmerSettingRow.h"),
	("Lobby/TalmerLobbyScreenMatch.cpp", "Settings/Rows/TalmerSettingRow.h"),
	("Lobby/TalmerLobbyScreenRefresh.cpp", "Settings/Rows/TalmerSettingRow.h"),
	("Online/TalmerHostScreen.cpp", "Settings/Rows/TalmerSettingRow.h"),
}

# A class deriving from one of these (directly or through a plugin class) is a screen or widget.
WIDGET_BASES = {"UWidget", "UUserWidget"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CLASS = re.compile(r"^\s*class\s+(?:\w+_API\s+)?(\w+)\s*(?:final\s*)?:\s*public\s+(\w+)", re.MULTILINE)


def layer_of(relative: str) -> str | None:
	if relative in FILE_LAYERS:
		return FILE_LAYERS[relative]
	parts = relative.split("/")
	return FOLDER_LAYERS.get(parts[0]) if len(parts) > 1 else None


def widget_headers(files: dict[str, pathlib.Path]) -> set[str]:
	"""The plugin headers that declare a screen or widget class."""
	parents = {}
	declared_in = {}
	for relative, path in files.items():
		if path.suffix != ".h":
			continue
		for name, parent in CLASS.findall(path.read_text(encoding="utf-8")):
			parents[name] = parent
			declared_in[name] = relative
	widgets = set(WIDGET_BASES)
	changed = True
	while changed:
		changed = False
		for name, parent in parents.items():
			if parent in widgets and name not in widgets:
				widgets.add(name)
				changed = True
	return {declared_in[name] for name in widgets if name in declared_in}


def check(source: pathlib.Path, waivers: set[tuple[str, str]]) -> tuple[list[str], list[str]]:
	"""The faults and the waived includes of the plugin sources under source."""
	roots = [source / "Public", source / "Private"]
	# Keyed by the path an include names: relative to Public/ or Private/.
	files = {}
	sources = []
	for root in roots:
		for path in sorted(root.rglob("*")):
			if path.suffix in (".h", ".cpp", ".inl"):
				relative = path.relative_to(root).as_posix()
				files.setdefault(relative, path)
				sources.append((relative, path))
	widgets = widget_headers(files)
	rank = {name: index for index, name in enumerate(LAYER_ORDER)}

	faults = []
	waived = []
	used_waivers = set()
	for relative, path in sources:
		layer = layer_of(relative)
		if layer is None:
			faults.append(f"{relative}: has no layer; give its folder or the file one in this script")
			continue
		folder = relative.split("/")[0]
		for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
			match = INCLUDE.match(line)
			if not match:
				continue
			included = match.group(1)
			# A quoted include looks next to the including file first, then in Public/ and Private/.
			target = None
			beside = path.parent / included
			for root in roots:
				if beside.exists() and beside.resolve().is_relative_to(root.resolve()):
					target = beside.resolve().relative_to(root.resolve()).as_posix()
			if target is None and included in files:
				target = included
			if target is None or target == relative:
				continue  # engine, platform and generated headers
			target_layer = layer_of(target)
			if target_layer is None:
				continue  # reported once for the file itself
			target_folder = target.split("/")[0]
			where = f"{relative}:{number} -> {included}"
			if (relative, target) in waivers:
				used_waivers.add((relative, target))
				waived.append(where)
			elif rank[target_layer] > rank[layer]:
				faults.append(f"{where}: {layer} includes {target_layer}, which is above it")
			elif layer == "features" and target_layer == "features" and target_folder != folder and target in widgets:
				faults.append(f"{where}: {folder} includes a screen or widget of {target_folder}; reach it through its subsystem")
	for stale in sorted(waivers - used_waivers):
		faults.append(f"{stale[0]} -> {stale[1]}: waived, but no such include is left; remove the waiver")
	return faults, waived


def self_test() -> int:
	"""Runs the check on a small tree with one fault of each kind and one of each allowed include."""
	fixture = {
		"Public/Widgets/TalmerScreen.h": "class TALMER_API UTalmerScreen : public UUserWidget {};",
		"Public/Menu/TalmerMenuSubsystem.h": "#include \"Widgets/TalmerScreen.h\"",
		"Public/Frontend/TalmerPauseMenu.h": "class UTalmerEntryMenu : public UTalmerScreen {};\nclass UTalmerPauseMenu : public UTalmerEntryMenu {};",
		"Public/Loading/TalmerLoadingSubsystem.h": "#include \"Menu/TalmerMenuSubsystem.h\"",
		"Private/Menu/TalmerScreenStack.cpp": "#include \"Widgets/SWidget.h\"\n#include \"Frontend/TalmerPauseMenu.h\"",
		"Private/Fronts/TalmerMenuSubsystemOpeners.cpp": "#include \"Frontend/TalmerPauseMenu.h\"",
		"Private/Lobby/TalmerLobbyScreen.cpp": "#include \"Loading/TalmerLoadingSubsystem.h\"\n#include \"Frontend/TalmerPauseMenu.h\"\n#include \"TalmerLobbyParts.h\"",
		"Private/Lobby/TalmerLobbyParts.h": "#include \"TalmerLibrary.h\"",
		"Public/TalmerLibrary.h": "",
		"Private/Fronts/TalmerMenuFeatures.h": "",
		"Private/Menu/TalmerMenuInput.cpp": "#include \"Fronts/TalmerMenuFeatures.h\"",
		"Public/Unsorted/TalmerThing.h": "",
	}
	expected = [
		"Menu/TalmerScreenStack.cpp:2 -> Frontend/TalmerPauseMenu.h: core includes features",
		"Lobby/TalmerLobbyScreen.cpp:2 -> Frontend/TalmerPauseMenu.h: Lobby includes a screen or widget of Frontend",
		"Lobby/TalmerLobbyParts.h:1 -> TalmerLibrary.h: features includes fronts",
		"Menu/TalmerMenuInput.cpp:1 -> Fronts/TalmerMenuFeatures.h: core includes fronts",
		"Unsorted/TalmerThing.h: has no layer",
		"Menu/TalmerMenu.cpp -> Frontend/TalmerDialog.h: waived, but no such include is left",
	]
	with tempfile.TemporaryDirectory() as directory:
		source = pathlib.Path(directory)
		for relative, text in fixture.items():
			(source / relative).parent.mkdir(parents=True, exist_ok=True)
			(source / relative).write_text(text + "\n", encoding="utf-8")
		faults, waived = check(source, {("Menu/TalmerMenu.cpp", "Frontend/TalmerDialog.h")})
	missing = [want for want in expected if not any(fault.startswith(want) for fault in faults)]
	unexpected = [fault for fault in faults if not any(fault.startswith(want) for want in expected)]
	for line in missing:
		print(f"not found: {line}")
	for line in unexpected:
		print(f"found without cause: {line}")
	return 1 if missing or unexpected or waived else 0


def main() -> int:
	if sys.argv[1:] == ["--self-test"]:
		return self_test()
	print("Layers, lowest first: " + " -> ".join(LAYER_ORDER))
	faults, waived = check(pathlib.Path(sys.argv[1]), WAIVED)
	for where in waived:
		print(f"waived: {where}")
	for fault in faults:
		print(fault)
	print(f"{len(faults)} include(s) out of layer" if faults else "Every include stays in its layer or goes down")
	return 1 if faults else 0


if __name__ == "__main__":
	sys.exit(main())
