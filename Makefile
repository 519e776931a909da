# The two commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release

.PHONY: setup demo test build bench clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

demo: build
	@$(BUILD_DIR)/Source/TalmerDemo/TalmerDemo

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	@rm -rf build
