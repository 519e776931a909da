#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
# Idempotent: a machine that has them all is left alone. As root it runs apt-get itself;
# otherwise it prints the command to run.
set -euo pipefail

PACKAGES=(
	build-essential
	cmake
	ninja-build
	lld
	ccache
	python3
	clang
	libclang-rt-14-dev
	clang-format
	googletest
	libgtest-dev
	libgmock-dev
	libbenchmark-dev
	pkg-config
	libpng-dev
	libsimdjson-dev
	libcurl4-openssl-dev
	libssl-dev
	libjpeg62-turbo-dev
	libfreetype-dev
	libharfbuzz-dev
	fonts-roboto
	fonts-roboto-unhinted
	fonts-dejavu-core
	libcairo2-dev
	libsdl2-dev
	libavformat-dev
	libavcodec-dev
	libswscale-dev
	libavutil-dev
	ffmpeg
	libx11-dev
	libxext-dev
	libenet-dev
	xvfb
	xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$p")
	fi
done

if [ ${#missing[@]} -eq 0 ]; then
	exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
	export DEBIAN_FRONTEND=noninteractive
	apt-get update -qq
	# --no-upgrade: a package that is already there stays at its version, so a first run touches
	# nothing but what it adds.
	apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
else
	echo "Missing packages: ${missing[*]}" >&2
	echo "Run: sudo apt-get install -y ${missing[*]}" >&2
	exit 1
fi
