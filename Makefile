# The two entry points: `make run` and `make test`. Each installs what its purpose needs
# (scripts/deps.sh) and no more.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all programs build build-asan run test test-plain test-asan bench fuzz package install clean

all: programs

# The programs alone (the generator, the setup program and the viewer): no test
# dependency is looked up.
programs:
	@bash scripts/deps.sh run
	cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF -DKELVA_BENCH=OFF -DKELVA_FUZZ=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The programs and the test suites.
build:
	@bash scripts/deps.sh test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DKELVA_BENCH=OFF -DKELVA_FUZZ=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	@bash scripts/deps.sh test
	cmake -S . -B $(ASAN_BUILD) -DBUILD_TESTING=ON -DKELVA_SANITIZE=ON -DKELVA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Builds the programs, runs the generator on the bundled example in a scratch folder
# and shows the ANSI screen it wrote.
run: programs
	@bash scripts/demo.sh $(BUILD)/bin

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-plain test-asan

# The benchmarks in a release build of their own, without the tests.
bench:
	@bash scripts/deps.sh bench
	cmake -S . -B $(BENCH_BUILD) -DBUILD_TESTING=OFF -DKELVA_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash bench/run.sh $(BENCH_BUILD)

fuzz:
	@bash scripts/deps.sh fuzz
	@bash fuzz/run.sh

# kelvarine_VERSION_ARCH.deb and kelvarine-view_VERSION_ARCH.deb in $(BUILD).
package: programs
	@bash scripts/deps.sh package
	cd $(BUILD) && cpack

install: programs
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz
