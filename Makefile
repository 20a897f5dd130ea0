# Two entry points: `make run` and `make test`. Each installs what is missing first.
.PHONY: run test build bench clean

run: build
	./build/release/quentorvallium

build:
	tools/install-deps build
	cmake --preset release
	cmake --build --preset release

test:
	tools/install-deps test
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

# Bytes per key of the terminal renderer against ncurses, and keys per second (release build).
bench:
	tools/install-deps test
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/terminal_bench

clean:
	rm -rf build
