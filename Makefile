# The two commands of the README: `make run` and `make test` (./make.sh where make
# itself is not installed yet); `make install` and `make package` for a system-wide copy.
BUILD := build
JOBS  := $(shell nproc)
# The fuzz targets are built by clang in a folder of their own.
FUZZ_BUILD   := build-fuzz
FUZZ_SECONDS ?= 10
# When given, a target also stops after this many inputs (whichever comes first).
FUZZ_RUNS    ?=

.PHONY: deps display configure build run test bench fuzz format format-check tidy asan dev clean \
        install package package-check

deps:
	@scripts/install-deps.sh

# CMake's own progress (compilers found, Qt's optional parts looked for) is only shown
# with VERBOSE=1; warnings and errors always are.
CMAKE_LOG := $(if $(VERBOSE),,--log-level=WARNING)

$(BUILD)/build.ninja: CMakeLists.txt
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_LOG)

configure: deps $(BUILD)/build.ninja

# Ninja's progress line is kept for a terminal, where it rewrites itself; into a log
# it would write one line per file, so there only what the compiler says is shown.
build: configure
	@if [ -t 1 ] || [ -n "$(VERBOSE)" ]; then cmake --build $(BUILD) -j $(JOBS); \
	 else cmake --build $(BUILD) -j $(JOBS) -- --quiet; fi

# The display is looked for before anything is built.
display:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: vorlaFile needs a graphical session."; \
	  echo "On a machine without one, run:  xvfb-run -a make run"; \
	  exit 1; \
	fi

run: display build
	@$(BUILD)/vorlafile

# The end-to-end tests spend most of their time waiting for the program they drive:
# twice as many tests as processors run at once.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $$(( $(JOBS) * 2 ))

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

# Builds the fuzz targets and runs each one FUZZ_SECONDS seconds, or FUZZ_RUNS inputs
# when that comes first: make fuzz FUZZ_SECONDS=600 FUZZ_RUNS=1000000
fuzz: deps
	@scripts/install-deps.sh --fuzz
	@[ -f $(FUZZ_BUILD)/build.ninja ] || \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVORLA_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RUNS)

format:
	@scripts/install-deps.sh --lint
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Fails on a source that `make format` would change.
format-check:
	@scripts/install-deps.sh --lint
	@scripts/check-format.sh

# clang-tidy with the checks of .clang-tidy over every source of src/, using the
# compile commands of the build (the moc's headers must have been made: make build).
tidy: build
	@scripts/install-deps.sh --tidy
	@run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) '$(CURDIR)/src/.*\.cpp$$'

# The unit, widget and layer tests built with the address and undefined-behaviour
# sanitizers in build-asan/ (CMakePresets.json, preset "asan").
asan: deps
	@cmake --workflow --preset asan

# The developer build in build-dev/: debug information, warnings are errors.
dev: deps
	@cmake --workflow --preset dev

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) build-asan build-dev
