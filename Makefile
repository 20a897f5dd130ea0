# Two entry points: `make run` and `make test`. Each installs what is missing first.
.PHONY: run test build clean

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

clean:
	rm -rf build
