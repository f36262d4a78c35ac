# Quick start: `make run` starts the program, `make test` runs every test.
# Both install what is missing first.

BUILD     ?= build
SAN_BUILD ?= build-asan
DEB_BUILD ?= build-deb
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX    ?= /usr/local

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := landmark-json jpeg-scan photo-header session-json

.PHONY: all deps configure build run install deb test test-fast test-sanitize bench fuzz format clean

all: build

deps:
	./scripts/install-deps.sh

# Our own builds treat warnings as errors; `make deb` and a plain cmake build do not.
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORA_WERROR=ON $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/src/app/kalvora

# Into PREFIX (under DESTDIR when it is set, as packagers do).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(DEB_BUILD)/kalvora_<version>_<arch>.deb: an optimised build of its own
# with Debian's default flags (dpkg-buildflags), as a packager builds it, warnings not errors.
deb: deps
	CFLAGS="$$(dpkg-buildflags --get CFLAGS)" CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
		LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
		cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DKALVORA_WERROR=OFF \
		-DKALVORA_TESTS=OFF -DKALVORA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(DEB_BUILD) -j$(JOBS) >$(DEB_BUILD)/build.log 2>&1 || { cat $(DEB_BUILD)/build.log; exit 1; }
	@! grep -B2 -A6 'warning:' $(DEB_BUILD)/build.log || { echo "make deb: the optimised build warns"; exit 1; }
	cd $(DEB_BUILD) && cpack -G DEB -B .

test-fast: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKALVORA_SANITIZE=ON -DKALVORA_BENCH=OFF \
		-DKALVORA_WERROR=ON $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS)

# The plain build first, then the same tests under AddressSanitizer and UBSan, then the package
# as a packager builds it (optimised, Debian's flags).
test: test-fast test-sanitize deb

bench: build
	$(BUILD)/bench/kalvora-bench
	$(BUILD)/bench/kalvora-session-bench
	$(BUILD)/bench/kalvora-vision-bench
	$(BUILD)/bench/kalvora-window-bench

# Each fuzz target for FUZZ_SECONDS with libFuzzer; what it finds new goes to $(FUZZ_BUILD), the
# seeds stay in tests/fuzz/corpus (copy an input there to keep it as a regression test).
fuzz:
	./scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKALVORA_FUZZ=ON -DKALVORA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	set -e; for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes/$$t; \
		QT_QPA_PLATFORM=offscreen $(FUZZ_BUILD)/tests/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$t/ -rss_limit_mb=4096 \
			$(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
