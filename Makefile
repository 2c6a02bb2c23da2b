# Front door: `make run` and `make test` set up a fresh Debian machine, build and go.

BUILD    ?= build
ASAN     ?= $(BUILD)-asan
FUZZ     ?= $(BUILD)-fuzz
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang \
            libclang-rt-14-dev libtermkey-dev libchafa-dev libglib2.0-dev libncurses-dev \
            libpng-dev libvterm-dev libcli11-dev libcsv-dev nlohmann-json3-dev \
            libboost-math-dev libsixel-dev \
            libcairo2-dev fonts-dejavu-core poppler-utils librsvg2-bin

.PHONY: all deps configure build build-asan build-fuzz fuzz run run87 run-baromix test bench install \
        format clean

all: build

# Installs the Debian packages that are missing (with sudo when not root);
# elsewhere it only names them.
deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if ! command -v apt-get >/dev/null 2>&1; then \
	  echo "Please install these packages (Debian names):$$missing"; exit 1; fi; \
	sudo=""; [ "$$(id -u)" = 0 ] || sudo="sudo"; \
	echo "Installing:$$missing"; \
	export DEBIAN_FRONTEND=noninteractive; \
	$$sudo apt-get install -y --no-install-recommends $$missing || \
	  { $$sudo apt-get update && $$sudo apt-get install -y --no-install-recommends $$missing; }

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/curvada

run87: build
	./$(BUILD)/curvada87

run-baromix: build
	./$(BUILD)/baromix

# The whole suite, in the normal build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a bounded run of every fuzz target.
test: build build-asan build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

build-asan: deps
	@[ -f $(ASAN)/CMakeCache.txt ] || \
	  cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCURVADA_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

# The fuzz targets: clang and libFuzzer, in a build of their own.
build-fuzz: deps
	@[ -f $(FUZZ)/CMakeCache.txt ] || \
	  CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCURVADA_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)

# make fuzz [FUZZ_SECONDS=n]: every fuzz target in turn for n seconds (300 by default), on a
# corpus that grows from run to run ($(FUZZ)/fuzz/corpus); failing inputs in fuzz/artifacts.
fuzz: build-fuzz
	$(if $(FUZZ_SECONDS),FUZZ_SECONDS=$(FUZZ_SECONDS)) cmake --build $(FUZZ) --target fuzz_long

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# make install [PREFIX=/some/prefix]: programs, help file and manual pages.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
