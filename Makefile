# Two entry points: `make run` and `make test`; `make check` after each change. Each installs
# what is missing first.
.PHONY: run check test build build-clang format format-check web run-web screenshots bench fuzz fuzz-merge \
	install package clean

# cmake's own makes stay quiet about the folders they enter, so that a warning stands out.
MAKEFLAGS += --no-print-directory
# A pipe fails when its first command does (the bench's tee).
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# configure and build preset $(1)
build_preset = cmake --preset $(1) >/dev/null && cmake --build --preset $(1)

run: build
	./build/release/quentorvallium

build:
	tools/install-deps build
	$(call build_preset,release)

# The quick tests (unit and pty) of the debug build: what to run after each change.
check:
	tools/install-deps check
	$(call build_preset,debug)
	tools/run-tests check

# Every test: the debug build (with the web page in chromium and the real terminals on a
# virtual X server) and a build without the optional window and sixel.
test:
	tools/install-deps test
	$(call build_preset,web)
	$(call build_preset,debug)
	$(call build_preset,minimal)
	tools/run-tests debug minimal

# The same code built with clang, its warnings as errors, and its quick tests run.
build-clang:
	tools/install-deps clang
	$(call build_preset,clang)
	tools/run-tests clang

# Every C++ file of the tree (tracked, or new and not ignored) formatted by .clang-format;
# format-check only says which are not.
CXX_FILES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
format:
	tools/install-deps format
	@clang-format -i $(CXX_FILES)
format-check:
	tools/install-deps format
	@clang-format --dry-run --Werror $(CXX_FILES)
	@echo "format: all $(words $(CXX_FILES)) C++ files as .clang-format has them"

# The web page, built by emscripten into build/web/: index.html and the files it loads.
web:
	tools/install-deps web
	$(call build_preset,web)

# Takes the manifest's two screenshots of the page again (a phone, a laptop) into device/web/.
screenshots: web
	tools/install-deps test
	node tools/take-screenshots.mjs build/web device/web

# Serves build/web on 127.0.0.1, port PORT, and prints the page's address.
PORT ?= 8080
run-web: web
	node tools/serve-page.mjs build/web $(PORT)

# Installs the release build under PREFIX (/usr/local by default; sudo make install there).
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

# A Debian package of the release build, in build/package/.
package: build
	tools/install-deps package
	tools/check-maintainer build/release
	cpack --config build/release/CPackConfig.cmake -B build/package

# Bytes per key of each writer against ncurses, keys per second headless and through the
# terminal device, the time to the first frame (release build), the whole plan's time, memory
# and size for plans of 10^4 to 10^6 days, what a "3" costs beside a day; then the web page's weight, its
# time to the first wait for a key and from a key to the next, in chromium, and Lighthouse's
# scores of the served page. Each figure shows beside the last run's; the results go to
# build/bench/results.txt, and the figures to build/bench/*last-run.txt for the next run.
bench:
	tools/install-deps bench
	$(call build_preset,bench)
	$(call build_preset,minimal-release)
	$(call build_preset,web)
	./build/bench/terminal_bench --last build/bench/last-run.txt \
		--start build/bench/quentorvallium build/minimal-release/quentorvallium | tee build/bench/results.txt
	bench/window_bench.sh build/bench/quentorvallium build/bench/window-last-run.txt | tee -a build/bench/results.txt
	WINDOW_OPTIONS="--aspect 1:1 --scale 1" bench/window_bench.sh build/bench/quentorvallium \
		build/bench/window-last-run.txt | tee -a build/bench/results.txt
	bench/plot_bench.sh build/bench/quentorvallium build/bench/plot-last-run.txt | tee -a build/bench/results.txt
	bench/restart_bench.sh build/bench/quentorvallium build/bench/restart-last-run.txt | tee -a build/bench/results.txt
	bench/days_bench.sh build/bench/quentorvallium build/bench/days-last-run.txt | tee -a build/bench/results.txt
	node bench/page_bench.mjs build/web build/bench/page-last-run.txt build/bench/quentorvallium | tee -a build/bench/results.txt
	node bench/lighthouse.mjs build/web build/bench/lighthouse-last-run.txt | tee -a build/bench/results.txt

# Runs each libFuzzer harness for FUZZ_SECONDS (60 by default) over its corpus; what they find
# is kept in build/fuzz/found/, crashing inputs in build/fuzz/crashes/. fuzz-merge adds the
# inputs found that add coverage to tests/fuzz/corpus, which `make test` replays.
FUZZ_SECONDS ?= 60
fuzz:
	tools/install-deps fuzz
	$(call build_preset,fuzz)
	tools/fuzz run $(FUZZ_SECONDS)
fuzz-merge:
	tools/fuzz merge

clean:
	rm -rf build
