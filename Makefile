# Two entry points: `make run` and `make test`. Each installs what is missing first.
.PHONY: run test build build-clang web run-web bench fuzz install package clean

run: build
	./build/release/quentorvallium

build:
	tools/install-deps build
	cmake --preset release
	cmake --build --preset release

# The same code and its tests built with clang, its warnings as errors.
build-clang:
	tools/install-deps clang
	cmake --preset clang
	cmake --build --preset clang

# The web page, built by emscripten into build/web/: index.html and the files it loads.
web:
	tools/install-deps web
	cmake --preset web
	cmake --build --preset web

# Serves build/web on 127.0.0.1, port PORT, and prints the page's address.
PORT ?= 8080
run-web: web
	node tools/serve-page.mjs build/web $(PORT)

# Every test, in the full build (with the web page in a browser) and in one without the
# optional window and sixel.
test:
	tools/install-deps test
	cmake --preset web
	cmake --build --preset web
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug
	cmake --preset minimal
	cmake --build --preset minimal
	ctest --preset minimal

# Installs the release build under PREFIX (/usr/local by default; sudo make install there).
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

# A Debian package of the release build, in build/package/.
package: build
	tools/install-deps package
	cpack --config build/release/CPackConfig.cmake -B build/package

# Bytes per key of each writer against ncurses, keys per second headless and through the
# terminal device, the time to the first frame (release build); then the web page's weight, its
# time to the first wait for a key and from a key to the next, in chromium. Each figure shows
# beside the last run's, which bench/last-run.txt and bench/page-last-run.txt keep.
bench:
	tools/install-deps test
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/terminal_bench --last bench/last-run.txt
	cmake --preset web
	cmake --build --preset web
	node bench/page_bench.mjs build/web bench/page-last-run.txt

# Runs each libFuzzer harness for FUZZ_SECONDS (60 by default); what they find new joins their
# corpus under tests/fuzz/corpus, which `make test` replays, kept to the inputs that add coverage.
# An input that crashes a harness is left in build/fuzz/ and stops the run.
FUZZ_SECONDS ?= 60
FUZZERS = key_decoder probe_reply key_script options page_key
fuzz:
	tools/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	for name in $(FUZZERS); do \
		./build/fuzz/tests/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
			-artifact_prefix=build/fuzz/$$name- tests/fuzz/corpus/$$name || exit 1; \
		rm -rf build/fuzz/merged && mkdir build/fuzz/merged && \
		./build/fuzz/tests/fuzz/fuzz_$$name -merge=1 build/fuzz/merged tests/fuzz/corpus/$$name 2>/dev/null && \
		rm -rf tests/fuzz/corpus/$$name && mv build/fuzz/merged tests/fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build
