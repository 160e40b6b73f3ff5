# Two commands on a fresh Debian 12 machine: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
  libsdl2-mixer-dev libbox2d-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev \
  nlohmann-json3-dev libutf8proc-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libcpp-httplib-dev fonts-dejavu-core python3 python3-numpy

FUZZ_PACKAGES = clang libclang-rt-14-dev libc++-dev libc++abi-dev googletest
FUZZ_SECONDS ?= 20
SOAK_ROUNDS ?= 1000

.PHONY: deps build play test test-sanitize test-libcxx test-tsan check-all bench package lint-package check-apk install fuzz soak clean screenshots

# Installs whatever of PACKAGES is missing (as root, or through sudo).
deps:
	tools/install_missing.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# `make play ARGS='--stage 1'` opens the first stage straight away.
play: build
	$(BUILD)/src/ricochet-rink $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Address and undefined-behaviour sanitizers over the whole test suite.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRR_SANITIZE=ON -DRR_BUILD_BENCH=OFF
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# The thread sanitizer over the stage solver playing two stages on four threads, one whole game
# per thread: any state the threads share unguarded is reported. A build of its own (minutes), so
# not in CI's run but in check-all.
test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_TSAN=ON -DRR_BUILD_BENCH=OFF
	cmake --build build-tsan -j$(JOBS) --target rr_tests
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" tests/rr_tests \
	  --gtest_filter=StageSolverTest.TheResultDoesNotDependOnTheNumberOfThreads

# Everything CI runs, and the thread sanitizer's run.
check-all: test lint-package check-apk test-sanitize test-libcxx test-tsan fuzz

# A Debian package of the game (build/ricochet-rink_<version>_<arch>.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# The Android project's manifest, resources and the content pack made into an APK, aligned, signed
# with a throwaway key and verified (Debian's aapt, zipalign and apksigner; no SDK needed).
check-apk: build
	tools/install_missing.sh aapt zipalign apksigner android-framework-res
	tools/check_apk.sh $(BUILD)/ricochet-rink.pack

# The package as Debian's checker sees it: any error or warning fails.
lint-package: package
	tools/install_missing.sh lintian
	tools/lint_package.sh $(BUILD)

# Installs under PREFIX (default /usr/local): the program, its content, menu entry and icons.
PREFIX ?= /usr/local
# The program goes in stripped; its debug data stays in the build, $(BUILD)/src/ricochet-rink.debug.
install: build
	objcopy --only-keep-debug $(BUILD)/src/ricochet-rink $(BUILD)/src/ricochet-rink.debug
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Every fuzz target for FUZZ_SECONDS each under the address and undefined-behaviour sanitizers
# (`make fuzz FUZZ_SECONDS=3600` for an hour each; see README).
# One clang tree serves both: it is built against libc++ (the C++ library of Android's NDK) with
# the sanitizers and the fuzzers' coverage, so `make test-libcxx` runs the suite the way Android's
# compiler and library see the code, and `make fuzz` reuses everything it built.
CLANG_TREE = CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_FUZZ=ON \
  -DRR_SANITIZE=ON -DRR_LIBCXX=ON -DRR_BUILD_BENCH=OFF

fuzz: deps
	tools/install_missing.sh $(FUZZ_PACKAGES)
	$(CLANG_TREE)
	cmake --build build-fuzz -j$(JOBS) --target fuzz_localization fuzz_content fuzz_settings fuzz_store fuzz_sprite
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The whole suite built with clang against libc++, under the address and undefined-behaviour sanitizers.
test-libcxx: deps
	tools/install_missing.sh $(FUZZ_PACKAGES)
	$(CLANG_TREE)
	cmake --build build-fuzz -j$(JOBS)
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# Every stage's demo SOAK_ROUNDS times in one process; memory at start and end.
soak: build
# The whole log goes to soak.log and its summary to the screen; the status is ctest's own.
	cd $(BUILD) && RR_SOAK_ROUNDS=$(SOAK_ROUNDS) ctest -L soak --output-on-failure -V > soak.log 2>&1; \
	  status=$$?; grep -E "soak:|Passed|Failed" soak.log; exit $$status

# Every screen, dialog and stage band in both languages, portrait and landscape, with an index page
# to review them at once (build/screenshots/index.html); the layout check runs over them too.
screenshots: build
	SDL_AUDIODRIVER=dummy $(BUILD)/src/ricochet-rink gallery --out $(BUILD)/screenshots --check \
	  --data-dir $(BUILD)/screenshots-data

bench: build
	$(BUILD)/bench/rr_bench

clean:
	rm -rf $(BUILD) build-sanitize build-tsan build-fuzz
