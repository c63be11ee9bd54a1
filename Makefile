# The two commands of the README: `make run` and `make test`; `make install` and
# `make package` for a system-wide copy.
BUILD := build
JOBS  := $(shell nproc)
# The fuzz targets are built by clang in a folder of their own.
FUZZ_BUILD   := build-fuzz
FUZZ_SECONDS ?= 10

.PHONY: deps configure build run test bench fuzz format clean install package package-check

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: vorlaFile needs a graphical session."; \
	  echo "On a machine without one, run:  xvfb-run -a make run"; \
	  exit 1; \
	fi
	@$(BUILD)/vorlafile

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (the configured one, /usr/local, when not given), below DESTDIR
# when given: make install PREFIX=/usr DESTDIR=/tmp/stage
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# The Debian package build/vorlafile_VERSION_ARCH.deb (installs under /usr).
package: build
	@cd $(BUILD) && cpack -G DEB

# Installs the package in a copy of a pristine Debian 12 tree, starts it, removes it
# (as root): make package-check CHROOT=/path/to/debootstrapped/bookworm
package-check: package
	@scripts/check-package.sh "$(CHROOT)" $(BUILD)/vorlafile_*.deb

bench: build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@scripts/run-benchmarks.sh $(BUILD)

# Builds the fuzz targets and runs each one FUZZ_SECONDS seconds.
fuzz: deps
	@scripts/install-deps.sh --fuzz
	@[ -f $(FUZZ_BUILD)/build.ninja ] || \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVORLA_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
