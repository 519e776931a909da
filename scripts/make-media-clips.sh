#!/usr/bin/env bash
# Remakes the short clips that are checked in: the plugin's intro (a test pattern with a tone)
# and the media tests' clip (a second each of red, green and blue with a 440 Hz tone, key frames
# every half second). Run from the repository root; needs Debian's ffmpeg.
set -euo pipefail

common=(-c:v libx264 -pix_fmt yuv420p -preset veryslow -c:a aac -b:a 32k -ac 1 -shortest
	-map_metadata -1 -fflags +bitexact -movflags +faststart)

ffmpeg -hide_banner -loglevel error -y \
	-f lavfi -i "testsrc2=s=320x180:r=30:d=3" \
	-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" \
	-g 30 -crf 30 "${common[@]}" Plugins/Talmer/Content/Movies/Intro.mp4

ffmpeg -hide_banner -loglevel error -y \
	-f lavfi -i "color=c=red:s=64x32:r=30:d=1[r];color=c=lime:s=64x32:r=30:d=1[g];color=c=blue:s=64x32:r=30:d=1[b];[r][g][b]concat=n=3:v=1:a=0" \
	-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" \
	-g 15 -crf 18 "${common[@]}" Platform/Tests/MediaAssets/Data/Colours.mp4
