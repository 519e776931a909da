#!/usr/bin/env python3
"""Fails when a public header of the plugin includes a header of a folder above its own.

The folders form layers: shared types at the bottom, then the style and text, the widget kit and
the screen framework, the settings, the screens of the front end, and the plugin-wide headers at
the top. A header may include its own folder or any folder below it; source files look their
neighbours up at run time and are not bound by this.
"""
import pathlib
import re
import sys

LAYERS = {
	"Types": 0,
	"Style": 1,
	"Text": 1,
	"Widgets": 2,
	"Menu": 2,
	"Settings": 3,
	"Frontend": 4,
	"Loading": 4,
	"Save": 4,
	"Online": 4,
	"Lobby": 4,
	"Examples": 5,
	"": 6,  # headers at the root of Public/
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative: pathlib.PurePosixPath) -> str:
	return relative.parts[0] if len(relative.parts) > 1 else ""


def main() -> int:
	public = pathlib.Path(sys.argv[1])
	own = {p.relative_to(public).as_posix() for p in public.rglob("*.h")}
	faults = []
	for header in sorted(public.rglob("*.h")):
		relative = pathlib.PurePosixPath(header.relative_to(public).as_posix())
		folder = layer_of(relative)
		if folder not in LAYERS:
			faults.append(f"{relative}: folder '{folder}' has no layer")
			continue
		for included in INCLUDE.findall(header.read_text(encoding="utf-8")):
			if included not in own:
				continue  # engine headers and generated headers
			target = layer_of(pathlib.PurePosixPath(included))
			if target not in LAYERS:
				faults.append(f"{relative}: includes '{included}' from a folder with no layer")
			elif target != folder and LAYERS[target] >= LAYERS[folder]:
				faults.append(f"{relative}: includes '{included}', which is not below it")
	for fault in faults:
		print(fault)
	return 1 if faults else 0


if __name__ == "__main__":
	sys.exit(main())
