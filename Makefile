# The two commands of the README (run, test) and a few helpers.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all setup build run test bench package fuzz clean

all: build

# Set-up: `make run` installs only what building and running need; the other
# targets also what testing and packaging need.
setup:
	@scripts/setup.sh test

# The host tests are built once GoogleTest is installed (the test set-up
# installs it), so a `make run` on a fresh machine builds the app only.
define configure_and_build
	@tests=OFF; [ -f /usr/include/gtest/gtest.h ] && tests=ON; \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUORVEL_BUILD_TESTS=$$tests >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
endef

build: setup
	$(configure_and_build)

run:
	@scripts/setup.sh run
	$(configure_and_build)
	@scripts/run.sh $(BUILD_DIR)

test: build
	@scripts/test.sh $(BUILD_DIR)

bench: build
	@bench/run.sh $(BUILD_DIR)

# The Debian package, in $(BUILD_DIR)-package/.
package: setup
	@JOBS=$(JOBS) scripts/package.sh $(BUILD_DIR)

# The core's parsers under libFuzzer (clang), in a build folder of their own:
# each target for FUZZ_SECONDS, one at a time. The grown corpus, crashes and
# logs stay in $(FUZZ_DIR)/fuzz-runs/.
FUZZ_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 180
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUORVEL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target quorvel_fuzz_targets
	@host/tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-package $(FUZZ_DIR)
