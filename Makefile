# Quick start: `make run` starts the program, `make test` runs every test.
# Both install what is missing first.

BUILD     ?= build
SAN_BUILD ?= build-asan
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

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/src/app/kalvora

# Into PREFIX (under DESTDIR when it is set, as packagers do).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/package/kalvora_<version>_<arch>.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

test-fast: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKALVORA_SANITIZE=ON -DKALVORA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j$(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS)

# The plain build first, then the same tests under AddressSanitizer and UBSan.
test: test-fast test-sanitize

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
