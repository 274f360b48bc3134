# SPDX-License-Identifier: MIT
# Grinmark: set-up, build, test and run on a Debian machine.
#   make run [FILE=path]     install what is missing, build the desktop program (not the
#                            tests) and start it
#   make test [SANITIZE=1]   install, build, run every test (SANITIZE=1: ASan+UBSan build of the core)
#   make bench [SMOKE=1]     install, build in release mode, run the benchmarks
#                            (SMOKE=1: each case once, failing on a crash or an error)
#   make werror              install, build everything (tests, benchmarks, the desktop
#                            program) with gcc and warnings as errors (build-werror/)
#   make package             install, build in release mode, make the reproducible Debian
#                            package (build-package/grinmark_VERSION_ARCH.deb), run lintian on it
#   make web                 install what is missing (Emscripten, Chromium, the browser test's
#                            npm packages), build the page into build-web/page, say how to open it
#   make fuzz [SECONDS=N]    build with clang and libFuzzer (build-fuzz/), fuzz every target
#                            N seconds (default 60) on a copy of its corpus; fails on a crash
#   make fuzz-merge          merge the inputs the last make fuzz grew into the saved corpora
#   make fuzz-coverage       line coverage of the targets' libraries over the saved corpora
#   make format              clang-format 14 on every tracked .h and .cpp file
#   make format-check        fail with the list of the files that make format would change

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE    ?= cmake
FUZZ_BUILD   ?= $(BUILD)-fuzz
SECONDS      ?= 60
FUZZ_WORKERS ?= 4
CLANG_FORMAT ?= $(shell command -v clang-format-14 || echo clang-format)

ifeq ($(SANITIZE),1)
  TEST_BUILD := $(BUILD)-sanitize
  TEST_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DGRINMARK_SANITIZE=ON -DGRINMARK_BUILD_GUI=OFF
else
  TEST_BUILD := $(BUILD)
  TEST_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: deps web run test bench werror package fuzz fuzz-merge fuzz-coverage clean format format-check

WEB_BUILD ?= $(BUILD)-web
# With the page built, every set-up also brings what its browser test needs.
deps:
	@bash scripts/install-deps.sh $(if $(wildcard $(WEB_BUILD)/page/grinmark.wasm),--web)

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Only the program it starts is built, not the tests.
run:
	@bash scripts/install-deps.sh --extra
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target grinmark
	@bash scripts/run.sh "$(BUILD)" "$(FILE)"

test: deps
	$(CMAKE) -S . -B $(TEST_BUILD) $(TEST_FLAGS)
	$(CMAKE) --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	$(CMAKE) -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release -DGRINMARK_BUILD_BENCH=ON -DGRINMARK_BUILD_TESTS=OFF
	$(CMAKE) --build $(BUILD)-release -j $(JOBS)
	@bash bench/run.sh "$(BUILD)-release" $(if $(filter 1,$(SMOKE)),--smoke)

# Every target of the tree, built the way the benchmarks are, where a warning stops the build.
werror: deps
	$(CMAKE) -S . -B $(BUILD)-werror -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
	  -DGRINMARK_WERROR=ON -DGRINMARK_BUILD_TESTS=ON -DGRINMARK_BUILD_BENCH=ON -DGRINMARK_BUILD_GUI=ON
	$(CMAKE) --build $(BUILD)-werror -j $(JOBS)

# The Debian package from a Release build with Debian's hardening flags. It is
# reproducible: every time in it is SOURCE_DATE_EPOCH, the last commit's time
# unless the caller sets it, and no path of the checkout reaches the programs
# (-ffile-prefix-map); the programs are stripped as Debian strips them.
package: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
package:
	@bash scripts/install-deps.sh --package
	@[ -n "$$SOURCE_DATE_EPOCH" ] || { echo "make package outside a git checkout needs SOURCE_DATE_EPOCH" >&2; exit 1; }
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	$(CMAKE) -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DGRINMARK_BUILD_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$(CURDIR)=." \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" \
	  -DCMAKE_STRIP=$(CURDIR)/scripts/strip-package.sh
	$(CMAKE) --build $(BUILD)-package -j $(JOBS)
	rm -f $(BUILD)-package/grinmark_*.deb
	cd $(BUILD)-package && umask 022 && cpack -G DEB  # the folders in the package are 0755
	lintian --info --display-info --fail-on error,warning $(BUILD)-package/grinmark_*.deb

# The page: the conversion tables come from a maker built for this machine
# (in $(WEB_BUILD)-host), the module and the page's files from emcmake. Debian's
# Emscripten finds its JavaScript tools among Debian's node modules.
web:
	@bash scripts/install-deps.sh --web
	$(CMAKE) -S . -B $(WEB_BUILD)-host -DCMAKE_BUILD_TYPE=Release -DGRINMARK_BUILD_GUI=OFF -DGRINMARK_BUILD_TESTS=OFF
	$(CMAKE) --build $(WEB_BUILD)-host -j $(JOBS) --target make_conversion_tables
	emcmake $(CMAKE) -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DGRINMARK_TABLE_MAKER=$(CURDIR)/$(WEB_BUILD)-host/encoding/make_conversion_tables
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_BUILD) -j $(JOBS)
	@echo "The page is in $(WEB_BUILD)/page. Serve it from there and open it, for example:"
	@echo "  python3 -m http.server -d $(WEB_BUILD)/page 8000   # then http://localhost:8000/"

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh run "$(FUZZ_BUILD)" "$(SECONDS)" "$(FUZZ_WORKERS)"

fuzz-merge:
	@bash scripts/fuzz.sh merge "$(FUZZ_BUILD)"

fuzz-coverage: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh coverage "$(FUZZ_BUILD)"

format:
	git ls-files -z '*.h' '*.cpp' | xargs -0 -r $(CLANG_FORMAT) -i

format-check:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found: make deps installs it" >&2; exit 1; }
	@$(CLANG_FORMAT) --version | grep -q 'version 14\.' || \
	  { echo "the tree is formatted with clang-format 14, not $$($(CLANG_FORMAT) --version)" >&2; exit 1; }
	@differ=$$(git ls-files '*.h' '*.cpp' | while IFS= read -r f; do \
	  $(CLANG_FORMAT) "$$f" | cmp -s - "$$f" || echo "$$f"; done); \
	if [ -n "$$differ" ]; then \
	  echo "clang-format would change these files (make format):" >&2; echo "$$differ" >&2; exit 1; \
	fi; \
	echo "every tracked .h and .cpp file is formatted"

clean:
	rm -rf $(WEB_BUILD) $(WEB_BUILD)-host $(BUILD) $(BUILD)-sanitize $(BUILD)-release $(BUILD)-werror $(BUILD)-package $(BUILD)-ci-package \
	  $(FUZZ_BUILD) \
	  $(FUZZ_BUILD)-coverage
