# Wraps CMake: `make run` plays, `make test` tests.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
JOBS       ?= $(shell nproc)
CTEST_ENV  := QT_QPA_PLATFORM=offscreen
# Builds print their own progress, not make's "Entering directory" lines.
MAKEFLAGS  += --no-print-directory
# What the player keeps beside the game in the build tree.
PLAYER_FILES := velmora.ini velmora.sco

.PHONY: deps configure build game run serve test bench asan fuzz assets format clean package

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Only the game and the data beside it; `make test` builds the rest.
game: configure
	@cmake --build $(BUILD) -j$(JOBS) --target velmora

# The display is checked before anything is built, in one line.
run:
ifeq ($(strip $(DISPLAY)$(WAYLAND_DISPLAY)$(QT_QPA_PLATFORM)),)
	$(error velmora: no display to show the game on; run it under Xvfb: xvfb-run -a make run)
endif
	@$(MAKE) game
	@$(BUILD)/velmora

# The world table page with its defaults (127.0.0.1:8080, the database in
# the user's data directory); point the game at it with
# VELMORA_SCORE_URL=http://127.0.0.1:8080/velmora.asp.
serve: configure
	@cmake --build $(BUILD) -j$(JOBS) --target velmora-scores
	@$(BUILD)/velmora-scores

test: build
	@cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j$(JOBS)

bench: build
	@$(BUILD)/bench/velmora_bench
	@bench/server/scores-bench.sh $(BUILD)
	@bench/scale/scores-pg-bench.sh $(BUILD)
	@bench/startup.sh $(BUILD)
	@$(BUILD)/bench/sound_bench

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(ASAN_BUILD) && $(CTEST_ENV) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS)

# Fuzz targets built with clang and run each for its time (FUZZ_SECONDS=N for all).
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target velmora_fuzzers
	@scripts/run-fuzzers $(FUZZ_BUILD)

assets: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target velmora_assets

# The Debian package, built with Debian's hardening flags in a build
# directory of its own: $(PACKAGE_BUILD)/velmora_<version>_<arch>.deb.
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j$(JOBS) --target velmora velmora_packaging_files
	@cd $(PACKAGE_BUILD) && cpack -G DEB

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The player's settings and records beside the game are set aside and put back.
clean:
	@for d in $(BUILD) $(ASAN_BUILD); do \
	  [ -d "$$d" ] || continue; \
	  keep=$$(mktemp -d "$$d.keep.XXXXXX"); \
	  for f in $(PLAYER_FILES); do [ -f "$$d/$$f" ] && mv "$$d/$$f" "$$keep/"; done; \
	  rm -rf "$$d"; \
	  if [ -n "$$(ls -A "$$keep")" ]; then \
	    mkdir -p "$$d" && mv "$$keep"/* "$$d/" && echo "kept in $$d: $$(ls "$$d" | tr '\n' ' ')"; \
	  fi; \
	  rmdir "$$keep"; \
	done
