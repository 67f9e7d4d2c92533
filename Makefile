# quibra: build, run and test.
#
# The program alone builds in BUILD (make run, make install) and needs only a C++ compiler and
# CMake (libpng and libjpeg, for PNG and JPEG pictures, are installed when run as root, and
# left out otherwise); the program with every test builds in TEST_BUILD, and the Debian
# package in DEB_BUILD, so that none reconfigures another.
BUILD ?= build
TEST_BUILD ?= build-test
DEB_BUILD ?= $(BUILD)-deb
SAMPLE ?= examples/mandelbrot.gif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

MAKEFLAGS += --no-print-directory
# Ninja for a new build folder when the machine has it: one line a step.
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja)

# $(call configure,FOLDER,CMAKE OPTIONS): configures FOLDER when it has no build files yet, or
# when its cache lacks the first option; CMake's report goes to FOLDER/configure.log, its
# warnings and errors to the terminal. Later builds rerun CMake by themselves when a
# CMakeLists.txt changes.
define configure
	@if { [ -f $(1)/build.ninja ] || [ -f $(1)/Makefile ]; } && \
	    grep -qx -- '$(patsubst -D%,%,$(firstword $(2)))' $(1)/CMakeCache.txt 2>/dev/null; then :; else \
	    echo "configuring $(1)"; mkdir -p $(1); \
	    if [ -f $(1)/CMakeCache.txt ]; then generator=; else generator='$(GENERATOR)'; fi; \
	    cmake -S . -B $(1) $$generator $(2) > $(1)/configure.log || \
	        { cat $(1)/configure.log; exit 1; }; \
	fi
endef

.PHONY: all build run test check install deb clean

all: build

build:
	@tools/needs.sh run
	@tools/needs.sh --install --optional formats
	$(call configure,$(BUILD),-DBUILD_TESTING:BOOL=OFF -DCMAKE_BUILD_TYPE=Release)
	@cmake --build $(BUILD) -j $(JOBS) --target quibra

run: build
	@$(BUILD)/quibra $(SAMPLE)

# Installs what the tests need when it is missing (as root), then builds and runs every test,
# the slow ones included.
test:
	@tools/needs.sh --install test terminals
	$(call configure,$(TEST_BUILD),-DBUILD_TESTING:BOOL=ON -DCMAKE_BUILD_TYPE=Release)
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The quick loop: builds as make test does, then runs every test but the slow ones (the
# sweeps, the rebuilds, the long terminal sessions), in seconds.
check:
	@tools/needs.sh --install test
	$(call configure,$(TEST_BUILD),-DBUILD_TESTING:BOOL=ON -DCMAKE_BUILD_TYPE=Release)
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# Installs bin/quibra, its manual page and its bash completion under PREFIX; DESTDIR is honoured.
install: build
	@cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in DEB_BUILD, linking libpng and libjpeg as shared libraries as Debian's
# policy asks (the program alone links their static archives where it can).
deb:
	@tools/needs.sh run
	@tools/needs.sh --install --optional formats
	@tools/needs.sh deb
	$(call configure,$(DEB_BUILD),-DQUIBRA_SHARED_FORMATS:BOOL=ON -DBUILD_TESTING:BOOL=OFF -DCMAKE_BUILD_TYPE=Release)
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@sed -n 's/^CPack: - package: \(.*\) generated\.$$/\1/p' $(DEB_BUILD)/cpack.log

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(DEB_BUILD) build-*

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, but for the
# tests read from real terminals' screens (a minute each there; the pseudo-terminal tests cover the
# same paths).
.PHONY: sanitize fuzz
sanitize:
	@tools/needs.sh --install test
	$(call configure,build-sanitize,-DQUIBRA_SANITIZE:BOOL=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) -LE realterm

# Each libFuzzer harness (clang) for FUZZ_SECONDS seconds, 60 by default, one after another; the
# harnesses of the formats whose library is opened at run time, those this build reads, for
# FORMAT_FUZZ_SECONDS each (most of their work is the libraries' own, which are not instrumented).
FUZZ_SECONDS ?= 60
FORMAT_FUZZ_SECONDS ?= $(FUZZ_SECONDS)
FUZZERS := fuzz_quibra fuzz_decoders fuzz_picture_files fuzz_formats fuzz_answers
FORMAT_FUZZERS := fuzz_webp fuzz_avif fuzz_heif fuzz_jxl fuzz_tiff
fuzz:
	@tools/needs.sh --install fuzz
	@CXX=clang++ $(MAKE) fuzz-configure
	@cmake --build build-fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	    echo "fuzzing with $$f for $(FUZZ_SECONDS) s"; \
	    FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run.sh build-fuzz/$$f build-fuzz/run-$$f || exit 1; \
	done
	@for f in $(FORMAT_FUZZERS); do \
	    [ -x build-fuzz/$$f ] || { echo "$$f: not built (its format's library was not found)"; continue; }; \
	    echo "fuzzing with $$f for $(FORMAT_FUZZ_SECONDS) s"; \
	    FUZZ_SECONDS=$(FORMAT_FUZZ_SECONDS) tests/fuzz/run.sh build-fuzz/$$f build-fuzz/run-$$f || exit 1; \
	done

.PHONY: fuzz-configure
fuzz-configure:
	$(call configure,build-fuzz,-DQUIBRA_FUZZ:BOOL=ON -DQUIBRA_SANITIZE=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)

# Decoder throughput beside giflib and stb_image, whole processes beside chafa and img2txt, and
# picture quality beside chafa and timg (what the last needs is installed first, as root).
.PHONY: bench
bench:
	@tools/needs.sh --install bench-quality || echo "(the quality bench will be left out)"
	bench/run.sh build-bench
