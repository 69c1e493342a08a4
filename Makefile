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

# Each target installs the package groups of scripts/install-deps it needs
# and configures $(BUILD) for the parts it builds, so `make run` asks a
# player's machine for the game's packages alone. Every part is off unless
# the target turns it on: $(call configure,GROUPS,PARTS).
PARTS_OFF := -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_SERVER=OFF -DVELMORA_TOOLS=OFF
configure = @scripts/install-deps $(1) && \
  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PARTS_OFF) $(2) >/dev/null

.PHONY: deps build game run serve test bench asan fuzz assets format clean package

# Every group, for a machine that does everything.
deps:
	@scripts/install-deps all

# Everything `make test` tests: the game, the tools, the server, the tests.
build:
	$(call configure,game server package test,-DVELMORA_TESTS=ON -DVELMORA_SERVER=ON -DVELMORA_TOOLS=ON)
	@cmake --build $(BUILD) -j$(JOBS)

# Only the game and the data beside it; `make test` builds the rest.
game:
	$(call configure,game)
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
serve:
	$(call configure,game server,-DVELMORA_SERVER=ON)
	@cmake --build $(BUILD) -j$(JOBS) --target velmora-scores
	@$(BUILD)/velmora-scores

test: build
	@cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j$(JOBS)

bench:
	$(call configure,game server bench,-DVELMORA_BENCH=ON -DVELMORA_SERVER=ON)
	@cmake --build $(BUILD) -j$(JOBS)
	@$(BUILD)/bench/velmora_bench
	@bench/server/scores-bench.sh $(BUILD)
	@bench/scale/scores-pg-bench.sh $(BUILD)
	@bench/startup.sh $(BUILD)
	@$(BUILD)/bench/sound_bench

asan:
	@scripts/install-deps game server test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON $(PARTS_OFF) \
	  -DVELMORA_TESTS=ON -DVELMORA_SERVER=ON -DVELMORA_TOOLS=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(ASAN_BUILD) && $(CTEST_ENV) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS)

# Fuzz targets built with clang and run each for its time (FUZZ_SECONDS=N for all).
fuzz:
	@scripts/install-deps game fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON $(PARTS_OFF) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target velmora_fuzzers
	@scripts/run-fuzzers $(FUZZ_BUILD)

assets:
	$(call configure,game,-DVELMORA_TOOLS=ON)
	@cmake --build $(BUILD) -j$(JOBS) --target velmora_assets

# The Debian package, built with Debian's hardening flags in a build
# directory of its own: $(PACKAGE_BUILD)/velmora_<version>_<arch>.deb.
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	@scripts/install-deps game server package
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release $(PARTS_OFF) -DVELMORA_SERVER=ON \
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
