# quibra: build, run and test.
BUILD ?= build
SAMPLE ?= examples/mandelbrot.gif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local

.PHONY: all build run test install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quibra $(SAMPLE)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Installs bin/quibra and share/man/man1/quibra.1 under PREFIX; DESTDIR is honoured.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) build-*

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
.PHONY: sanitize fuzz
sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBRA_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The libFuzzer harness (clang) for FUZZ_SECONDS seconds, 60 by default.
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBRA_FUZZ=ON -DQUIBRA_SANITIZE=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run.sh build-fuzz/fuzz_quibra build-fuzz/run

# Decoder throughput beside giflib and stb_image, and whole processes beside chafa and img2txt.
.PHONY: bench
bench:
	bench/run.sh build-bench
