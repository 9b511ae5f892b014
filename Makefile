# make run    build, make the demo directory (demo/) when it is missing (an
#             existing one is kept, with the levels saved in it) and start the
#             editor in it
# make demo   build and write the demo files into demo/ afresh (the files
#             replaced kept as NAME.~N~)
# make check  build and run the unit tests
# make test   build and run every test (unit, end-to-end, the same under ASan
#             and UBSan, fuzz smoke runs, a Release build, a clang build);
#             ends with the summary of the unit and end-to-end tests
# make bench  build and run the benchmarks
# make fuzz   build the fuzz harnesses and run each for FUZZ_SECONDS
# make lint   clang-format and clang-tidy over the sources
# make install  build the programs as Release and install them, stripped,
#             with their manual pages under prefix (or PREFIX; default
#             /usr/local), below DESTDIR when given; install-strip is the same
# make uninstall  remove what make install installed (below DESTDIR when given)
# make deb    a Debian package of the programs (CPack), checked with lintian
# make release-check  the programs built as Release without -Werror
# make clang-check  everything built by clang as well, warnings as errors
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
CLANG_BUILD ?= build-clang
DEMO       ?= demo
PREFIX     ?= /usr/local
prefix     ?= $(PREFIX)
# -DVEXLAN_WERROR=ON where warnings must fail the build (make test, CI);
# empty keeps what the build folder was configured with (off at first).
WERROR     ?=
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 8
PACKAGES = cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev \
           libbenchmark-dev libpng-dev nlohmann-json3-dev clang libclang-rt-14-dev xvfb xauth xdotool x11-apps python3 \
           man-db groff-base lintian libpugixml-dev libzstd-dev tiled \
           desktop-file-utils appstream bash-completion

.PHONY: deps configure build programs run demo check test sanitize bench fuzz fuzz-build \
        fuzz-smoke lint clean release install install-strip uninstall deb release-check clang-check

deps:
	@bash scripts/install-deps.sh $(PACKAGES)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the programs that run and demo need, and the batch companion that
# the README's examples run in the demo directory.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target vexlan vexlan-demo vexlan-tool

# The demo directory is outside the build folders, so make clean keeps the
# levels saved in it.
run: programs
	[ -d $(DEMO) ] || $(BUILD)/vexlan-demo -- $(DEMO)
	cd $(DEMO) && $(abspath $(BUILD))/vexlan

demo: programs
	$(BUILD)/vexlan-demo --force -- $(DEMO)

# The unit tests alone: every test but the end-to-end scripts.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -E '^e2e_'

# The unit and end-to-end tests run last, so that their summary ends the
# output.
test: WERROR = -DVEXLAN_WERROR=ON
test: build
	$(MAKE) --no-print-directory lint FORMAT_FOLDERS="$(LINT_CLEAN_FORMAT)" TIDY_FOLDERS="$(LINT_CLEAN_TIDY)"
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz-smoke
	$(MAKE) --no-print-directory release-check
	$(MAKE) --no-print-directory clang-check
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The programs as a user or a packager builds them: Release with Debian's
# hardening flags, warnings not errors. A folder that is already configured
# is built as it was configured.
# Configured every time: a build folder made before a target was added
# would otherwise not know the target's name.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEXLAN_WERROR=OFF >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target vexlan vexlan-demo vexlan-tool vexlan_man vexlan_changelog \
	  vexlan_icons

release-check: release

# The programs, libraries, tests and benchmarks compiled by clang too, with
# warnings as errors, so that neither compiler's warnings slip in. Debug:
# clang warns the same at every optimisation level, and -O0 compiles fastest.
clang-check: deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DVEXLAN_WERROR=ON >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)

install: release
	DESTDIR="$(DESTDIR)" bash scripts/install-tree.sh install $(RELEASE_BUILD) "$(prefix)"

install-strip: install

uninstall:
	DESTDIR="$(DESTDIR)" bash scripts/install-tree.sh uninstall $(RELEASE_BUILD)

# CPack strips the programs. Only a real upload would close the bug that
# lintian's initial-upload-closes-no-bugs warning asks for.
deb: release
	cd $(RELEASE_BUILD) && cpack -G DEB
	@ls $(RELEASE_BUILD)/*.deb
	lintian -EviIL +pedantic $(RELEASE_BUILD)/*.deb

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer.
# Leak checking is on for the tests that run against the script backend; the
# ones that open the real window (SDL, X11, D-Bus) are checked without it,
# since those libraries keep memory until the process ends. A Debug build
# is never packaged (its programs cannot carry the hardening flags), so the
# package test is left out.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEXLAN_WERROR=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -E '^(host|e2e_.*)$$'
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -R '^(host|e2e_.*)$$' \
	  -E '^e2e_package_lint$$'

bench: build
	$(BUILD)/vexlan_bench

fuzz-build: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DVEXLAN_FUZZ=ON -DVEXLAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(SMOKE_SECONDS)

# FORMAT_FOLDERS: the folders and files clang-format checks (every source
# file unless given); TIDY_FOLDERS: the folders clang-tidy checks, in parallel. make
# test runs both over every folder.
FORMAT_FOLDERS ?= .
TIDY_FOLDERS ?= core shell wad objects level render startup editor gfx platform programs
LINT_CLEAN_FORMAT = .
LINT_CLEAN_TIDY = core shell wad objects level render startup editor gfx platform programs
lint: build
	git ls-files -- $(FORMAT_FOLDERS) | grep -E '\.(cpp|h)$$' | xargs clang-format --dry-run --Werror
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '^$(CURDIR)/($(subst $(eval) ,|,$(strip $(TIDY_FOLDERS))))/'

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD)
