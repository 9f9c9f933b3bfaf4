# Set-up and checks in one place. `make test` is what CI runs.

# Debian packages that building and testing need.
PACKAGES := cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev libgtest-dev libbenchmark-dev \
            pkg-config libvterm-dev liberfa-dev nodejs tmux libncurses-dev dpkg-dev man-db \
            emscripten node-acorn chromium-headless-shell nlohmann-json3-dev \
            g++-aarch64-linux-gnu qemu-user googletest \
            libnova-dev swe-basic-data swetest

FUZZ_TARGETS := parse_number number_format key_decoder line_editor
FUZZ_SECONDS ?= 600
FUZZ_SHORT_SECONDS ?= 5
# Operand pairs per operation for the software extended type against the x87.
DIFFERENTIAL_PAIRS ?= 10000000

.PHONY: run test deps build asan web web-test web-deps fuzz fuzz-run differential bench format tidy \
        debian-sources clean

run: build
	./build/default/talmeron

test: deps
	cmake --preset default
	cmake --build --preset default
	ctest --preset default
	$(MAKE) --no-print-directory tidy
	$(MAKE) --no-print-directory web-test
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	cmake --preset soft
	cmake --build --preset soft
	ctest --preset soft
	$(MAKE) --no-print-directory debian-sources
	cmake --preset arm64
	cmake --build --preset arm64
	ctest --preset arm64
	$(MAKE) --no-print-directory fuzz-run SECONDS=$(FUZZ_SHORT_SECONDS)

# Installs what is missing when run as root; otherwise names the command and stops.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

build: deps
	cmake --preset default
	cmake --build --preset default

# The browser page: build/web/talmeron.html, one file that holds everything it needs.
web: deps debian-sources
	cmake --preset web
	cmake --build --preset web

# The page in headless Chromium, compared with the terminal edition and talmeron-nav of the
# default build.
web-test: web web-deps
	cmake --preset default
	cmake --build --preset default --target terminal_screens talmeron-nav
	node --test --test-concurrency=1 tests/web/page.test.js tests/web/page_chart.test.js \
	  tests/web/almanac_panel.test.js

# The browser tests' driver, puppeteer-core, as the lock file pins it; it brings no browser.
web-deps:
	@command -v npm >/dev/null || { echo "npm is missing: install Node.js with npm"; exit 1; }
	npm ci --prefix tests/web --no-audit --no-fund

asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	TALMERON_BENCH_ROWS=build/bench/number_text_rows.tsv ./build/bench/bench/number_text_bench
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

fuzz: deps
	$(MAKE) --no-print-directory fuzz-run SECONDS=$(FUZZ_SECONDS)
	$(MAKE) --no-print-directory differential

# The software extended type against the x87 on DIFFERENTIAL_PAIRS operand pairs per operation,
# every function result against the 128-bit reference too; a new seed each run, printed, which
# SEED=... repeats.
differential:
	cmake --preset default
	cmake --build --preset default --target soft_extended_differential
	./build/default/tests/differential/soft_extended_differential --pairs $(DIFFERENTIAL_PAIRS) \
	  --reference-pairs $(DIFFERENTIAL_PAIRS) $(if $(SEED),--seed $(SEED))

# Each target starts from a scratch copy of its seed corpus, so runs never change the repo.
fuzz-run:
	cmake --preset fuzz
	cmake --build --preset fuzz
	@set -e; for t in $(FUZZ_TARGETS); do \
	  work=$$(mktemp -d); \
	  cp fuzz/corpus/$$t/* "$$work"/; \
	  echo "fuzzing $$t for $(SECONDS) s"; \
	  ./build/fuzz/fuzz/$${t}_fuzzer -max_total_time=$(SECONDS) -print_final_stats=1 "$$work" \
	    2> "$$work.log" || { tail -n 60 "$$work.log"; rm -rf "$$work"; exit 1; }; \
	  grep -E '^(stat::number_of_executed_units|Done)' "$$work.log" || true; \
	  rm -rf "$$work" "$$work.log"; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

# The checks of .clang-tidy over every source file the default build compiles, with its compile
# commands (the page's device and entry build only with emscripten).
tidy: deps
	cmake --preset default
	git ls-files 'src/*.cpp' ':!src/platform/web/web_*.cpp' | xargs -P 8 -n 4 clang-tidy -p build/default --quiet

clean:
	rm -rf build
