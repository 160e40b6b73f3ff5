# Two commands on a fresh Debian 12 machine: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev \
  libsdl2-mixer-dev libbox2d-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev \
  nlohmann-json3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libcpp-httplib-dev fonts-dejavu-core python3

.PHONY: deps build play test test-sanitize bench package install clean

# Installs whatever of PACKAGES is missing (as root, or through sudo).
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# `make play ARGS='--state Game --stage 0'` opens the first stage straight away.
play: build
	$(BUILD)/src/ricochet-rink $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Address and undefined-behaviour sanitizers over the whole test suite.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRR_SANITIZE=ON -DRR_BUILD_BENCH=OFF
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# A Debian package of the game (build/ricochet-rink_<version>_<arch>.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# Installs under PREFIX (default /usr/local): the program, its content, menu entry and icons.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	$(BUILD)/bench/rr_bench

clean:
	rm -rf $(BUILD) build-sanitize
