# Set-up and checks in one place. `make test` is what CI runs.

SHELL := bash
.SHELLFLAGS := -eo pipefail -c

# The Debian packages each step needs, beyond those of the steps it builds on: the program
# itself (and its almanac); the tests; the browser page and its tests; the benchmarks.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config liberfa-dev libnova-dev
TEST_PACKAGES := clang locales clang-tidy libclang-rt-14-dev libgtest-dev googletest libvterm-dev tmux \
                 nlohmann-json3-dev dpkg-dev lintian man-db g++-aarch64-linux-gnu qemu-user \
                 swe-basic-data swetest
# Debian's npm conflicts with the npm that comes with some installs of Node.js.
PAGE_PACKAGES := emscripten nodejs node-acorn chromium-headless-shell firefox-esr \
                 $(if $(shell command -v npm),,npm)
BENCH_PACKAGES := libbenchmark-dev libncurses-dev

FUZZ_TARGETS := parse_number number_format key_decoder line_editor
# Seconds each fuzz target runs: in `make fuzz`, and in `make fuzz-run` (which `make test` runs).
FUZZ_SECONDS ?= 600
FUZZ_RUN_SECONDS ?= 5
# Operand pairs per operation for the software extended type against the x87.
DIFFERENTIAL_PAIRS ?= 10000000
# The presets whose tests `make test` runs, in this order.
TEST_PRESETS := default asan soft arm64

.PHONY: run test build build-deps test-deps page-deps bench-deps asan web web-test web-deps \
        web-screenshot debian-sources fuzz fuzz-run differential bench format tidy clean

run: build
	./build/default/talmeron

# Installs the missing packages of a list when run as root; otherwise names the command and stops.
define install_packages
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed$$' \
	    || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "Missing Debian packages. Run:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

build-deps:
	$(call install_packages,$(BUILD_PACKAGES))
test-deps: build-deps page-deps
	$(call install_packages,$(TEST_PACKAGES))
page-deps: build-deps
	$(call install_packages,$(PAGE_PACKAGES))
bench-deps: test-deps
	$(call install_packages,$(BENCH_PACKAGES))

# The program alone: a tree that `make test` configured keeps its tests.
build: build-deps
	@[ -f build/default/CMakeCache.txt ] || cmake --preset default -DBUILD_TESTING=OFF
	cmake --build --preset default

# Each preset configured, built and tested; then one line that says what passed.
test: test-deps
	$(call preset_tests,default)
	$(MAKE) --no-print-directory tidy
	$(MAKE) --no-print-directory web-test
	$(call preset_tests,asan)
	$(call preset_tests,soft)
	$(MAKE) --no-print-directory debian-sources
	$(call preset_tests,arm64)
	$(MAKE) --no-print-directory fuzz-run
	@echo "make test passed: $$(for p in $(TEST_PRESETS); do \
	  printf '%s %s tests, ' "$$p" "$$(ctest --preset $$p -N | sed -n 's/^Total Tests: //p')"; \
	  done)clang-tidy, the browser tests, $(words $(FUZZ_TARGETS)) fuzz targets $(FUZZ_RUN_SECONDS) s each"

define preset_tests
	cmake --preset $(1)
	cmake --build --preset $(1)
	ctest --preset $(1)
endef

# The browser page: build/web/talmeron.html, one file that holds everything it needs.
web: page-deps debian-sources
	cmake --preset web
	cmake --build --preset web

# The page in headless Chromium, compared with the terminal edition of the default build.
web-test: test-deps web web-deps
	cmake --preset default
	cmake --build --preset default --target terminal_screens talmeron-nav
	node --test --test-concurrency=1 tests/web/page.test.js tests/web/page_chart.test.js \
	  tests/web/almanac_panel.test.js

# The browser tests' driver, puppeteer-core, as the lock file pins it; it brings no browser.
# Fetched again only when the lock file changes.
web-deps: tests/web/node_modules/.installed
tests/web/node_modules/.installed: tests/web/package-lock.json tests/web/package.json | page-deps
	npm ci --prefix tests/web --no-audit --no-fund
	touch $@

# The README's picture of the page.
web-screenshot: web web-deps
	node docs/web_screenshot.mjs

asan: test-deps
	$(call preset_tests,asan)

bench: bench-deps
	cmake --preset bench
	cmake --build --preset bench
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv ./build/bench/bench/number_text_bench
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv \
	  qemu-aarch64 build/bench/bench/number_text_timing_arm64 "arm64 under qemu-user"
	./build/bench/bench/key_decoder_bench
	./build/bench/bench/almanac_bench
	$(MAKE) --no-print-directory web web-deps
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv node bench/web_bench.mjs
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv ./build/bench/bench/extended_type_bench \
	  --benchmark_min_time=0.1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv ./build/bench/bench/terminal_bench

# ERFA and libnova from Debian's source packages, for the arm64 build and the page, which build
# them themselves.
debian-sources:
	cmake/debian_sources.sh build/debian-sources erfa libnova

fuzz: test-deps
	$(MAKE) --no-print-directory fuzz-run FUZZ_RUN_SECONDS=$(FUZZ_SECONDS)
	$(MAKE) --no-print-directory differential

# The software extended type against the x87 on DIFFERENTIAL_PAIRS operand pairs per operation,
# every function result against the 128-bit reference too; a new seed each run, printed, which
# SEED=... repeats.
differential: test-deps
	cmake --preset default
	cmake --build --preset default --target soft_extended_differential
	./build/default/tests/differential/soft_extended_differential --pairs $(DIFFERENTIAL_PAIRS) \
	  --reference-pairs $(DIFFERENTIAL_PAIRS) $(if $(SEED),--seed $(SEED))

# Each target starts from a scratch copy of its seed corpus, so runs never change the repo.
fuzz-run: test-deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	@for t in $(FUZZ_TARGETS); do \
	  work=$$(mktemp -d); \
	  cp fuzz/corpus/$$t/* "$$work"/; \
	  echo "fuzzing $$t for $(FUZZ_RUN_SECONDS) s"; \
	  ./build/fuzz/fuzz/$${t}_fuzzer -max_total_time=$(FUZZ_RUN_SECONDS) -print_final_stats=1 \
	    "$$work" 2> "$$work.log" || { tail -n 60 "$$work.log"; rm -rf "$$work"; exit 1; }; \
	  grep -E '^(stat::number_of_executed_units|Done)' "$$work.log" || true; \
	  rm -rf "$$work" "$$work.log"; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

# The checks of .clang-tidy over every source file the default build compiles, with its compile
# commands (the page's device and entry build only with emscripten). clang-tidy's count of the
# warnings it was told to leave out ("N warnings generated.") is not a finding.
tidy: test-deps
	cmake --preset default
	git ls-files 'src/*.cpp' ':!src/platform/web/web_*.cpp' | \
	  xargs -P 8 -n 4 clang-tidy -p build/default --quiet 2>&1 | \
	  { grep -Ev '^[0-9]+ warnings? generated\.$$' || true; }

clean:
	rm -rf build
