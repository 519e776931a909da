#!/usr/bin/env python3
"""Fails when the plugin's module rules, its includes and its CMake build disagree.

A project of the engine builds the plugin from `Talmer.Build.cs` and enables the plugins its
`.uplugin` names; here CMake builds it from `talmer_module(Talmer ... DEPS ...)`. Three lists must
say the same thing:
- every engine module whose public header the plugin includes is a dependency in the rules file,
  and a public one when a public header of the plugin includes it;
- the rules file names no module that nothing includes;
- CMake's DEPS are the rules file's modules plus the plugins the `.uplugin` enables (a plugin such
  as the null online service is loaded by name at run time, never included).

Usage: check-module-rules.py <repository root>
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIST = re.compile(r"(Public|Private)DependencyModuleNames\.AddRange\(\s*new\s+string\[\]\s*\{([^}]*)\}", re.S)
NAME = re.compile(r'"([A-Za-z0-9_]+)"')


def header_modules(platform: pathlib.Path) -> dict[str, set[str]]:
	index: dict[str, set[str]] = {}
	for module in sorted(platform.iterdir()):
		public = module / "Public"
		if public.is_dir():
			for header in public.rglob("*.h"):
				index.setdefault(header.relative_to(public).as_posix(), set()).add(module.name)
	return index


def included_modules(folder: pathlib.Path, index: dict[str, set[str]]) -> dict[str, str]:
	"""Each engine module included from folder, with one file that includes it."""
	found: dict[str, str] = {}
	for source in sorted(folder.rglob("*")):
		if source.suffix not in (".h", ".cpp"):
			continue
		for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
			for module in index.get(included, ()):
				found.setdefault(module, f"{source.name} includes {included}")
	return found


def main() -> int:
	root = pathlib.Path(sys.argv[1])
	module = root / "Plugins/Talmer/Source/Talmer"
	rules = (module / "Talmer.Build.cs").read_text(encoding="utf-8")
	declared = {kind: set(NAME.findall(body)) for kind, body in LIST.findall(rules)}
	public_deps, private_deps = declared.get("Public", set()), declared.get("Private", set())
	index = header_modules(root / "Platform/Source")
	from_public = included_modules(module / "Public", index)
	from_private = included_modules(module / "Private", index)

	faults = []
	for name, why in sorted(from_public.items()):
		if name not in public_deps:
			faults.append(f"{name} must be a public dependency in Talmer.Build.cs ({why})")
	for name, why in sorted(from_private.items()):
		if name not in public_deps | private_deps:
			faults.append(f"{name} is missing from Talmer.Build.cs ({why})")
	for name in sorted((public_deps | private_deps) - from_public.keys() - from_private.keys()):
		faults.append(f"Talmer.Build.cs names {name}, which nothing in the module includes")

	plugin = (root / "Plugins/Talmer/Talmer.uplugin").read_text(encoding="utf-8")
	enabled = set(re.findall(r'"Name"\s*:\s*"([A-Za-z0-9_]+)"\s*,\s*"Enabled"\s*:\s*true', plugin))
	cmake = (root / "Plugins/Talmer/CMakeLists.txt").read_text(encoding="utf-8")
	match = re.search(r"talmer_module\(Talmer\b[^)]*?\bDEPS\b([^)]*)\)", cmake, re.S)
	cmake_deps = set(match.group(1).split()) if match else set()
	expected = public_deps | private_deps | (enabled & {p.name for p in (root / "Platform/Source").iterdir()})
	for name in sorted(expected - cmake_deps):
		faults.append(f"CMake's DEPS of Talmer lack {name}")
	for name in sorted(cmake_deps - expected):
		faults.append(f"CMake's DEPS of Talmer name {name}, which neither Talmer.Build.cs nor Talmer.uplugin does")

	for fault in faults:
		print(fault)
	return 1 if faults else 0


if __name__ == "__main__":
	sys.exit(main())
