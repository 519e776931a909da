# The two commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release
# WERROR=ON turns compiler warnings into errors (CI builds so; the build is kept free of them).
WERROR ?= OFF

.PHONY: setup demo test test-asan test-tsan fuzz build bench clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset release -DTALMER_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset release -j $(JOBS)

demo: build
	@$(BUILD_DIR)/Source/TalmerDemo/TalmerDemo

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset sets
# the sanitizer options). Any report fails the target, also one from a child process a test
# started, whose exit status the test itself may not look at.
ASAN_DIR := build/asan
SANITIZER_REPORT := ^(==[0-9]+==ERROR: |SUMMARY: [A-Za-z]+Sanitizer|.*: runtime error: )

# The movie player's thread under ThreadSanitizer; a report fails the test (halt_on_error).
test-tsan: setup
	@cmake --preset tsan -DTALMER_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan --output-on-failure --timeout 300

test-asan: setup
	@cmake --preset asan -DTALMER_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan --output-on-failure -j $(JOBS) --timeout 300
	@log=$(ASAN_DIR)/Testing/Temporary/LastTest.log; \
	if [ ! -f $$log ]; then echo "no test log at $$log" >&2; exit 1; fi; \
	if grep -Eq '$(SANITIZER_REPORT)' $$log; then \
		grep -E '$(SANITIZER_REPORT)' $$log | sort | uniq -c >&2; \
		echo "sanitizer reports in $$log" >&2; exit 1; \
	fi

# The libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer), and only
# them: the libraries they link, not the suite a second time. Run one as its source file says.
fuzz: setup
	@cmake --preset fuzz -DTALMER_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Every benchmark program, each writing its results as JSON beside the printed table, then the
# frame budget's rows beside their targets, all read from this one run.
BENCH_RESULTS := $(BUILD_DIR)/bench-results

bench: build
	@rm -rf $(BENCH_RESULTS) && mkdir -p $(BENCH_RESULTS)
	@for b in $(BUILD_DIR)/bench/bench_*; do \
		[ -x "$$b" ] && "$$b" --benchmark_out=$(BENCH_RESULTS)/$$(basename $$b).json --benchmark_out_format=json; \
	done; true
	@python3 scripts/bench-summary.py $(BENCH_RESULTS)

clean:
	@rm -rf build
