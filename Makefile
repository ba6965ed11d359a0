# Quillbox X — the two everyday commands are `make run` and `make test`.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
DEBIAN_PACKAGES := cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev libbenchmark-dev clang libclang-rt-14-dev fonts-dejavu-core
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps test-deps build run test bench clean

# Only `make test` needs these: the browser that opens a made widget in the wizard's tests, the
# X server on which the paste tests meet a clipboard that no program owns, XCB's headers for the
# copier that owns it for exactly as many requests as a test says, and the window manager under
# which the keyboard tests on that X server see windows activated as on a desktop.
TEST_PACKAGES := chromium xvfb libxcb1-dev openbox

# Run by root, `make test` runs the suite once more as an ordinary user, but for these tests: the
# pastes on an X server of their own (long, and no file's owner or mode in them) and the check
# of the includes.
NOT_AS_USER := app.EmptyClipboardPasteTest layers.includes
no_text :=
NOT_AS_USER_PATTERN := ^($(subst $(no_text) $(no_text),|,$(subst .,\.,$(NOT_AS_USER))))$$

# Installs whichever of the packages named in $(1) are missing.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEBIAN_PACKAGES))

test-deps: deps
	$(call install_missing,$(TEST_PACKAGES))

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_BUILD_TESTS=OFF >/dev/null
	cmake --build build/release -j$(JOBS) --target quillbox

run: build
	cd build/release/bin && ./quillbox

test: test-deps
	# The readers of outside data under libFuzzer first: a bounded run from the committed corpus
	# and regression cases; new units go to build/fuzz/work, crash inputs to build/fuzz/.
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQB_BUILD_TESTS=OFF -DQB_BUILD_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j$(JOBS) --target fuzz_menu_resource fuzz_tag_file fuzz_http_reply fuzz_update_reply
	for f in menu_resource tag_file http_reply update_reply; do \
	  mkdir -p build/fuzz/work/$$f; \
	  if build/fuzz/bin/fuzz_$$f -runs=20000 -seed=1 -max_len=1024 -artifact_prefix=build/fuzz/ \
	      build/fuzz/work/$$f fuzz/corpus/$$f $$( [ -d fuzz/regressions/$$f ] && echo fuzz/regressions/$$f ) \
	      > build/fuzz/$$f.log 2>&1; then \
	    echo "fuzz_$$f: 20000 runs, no failure"; \
	  else \
	    tail -40 build/fuzz/$$f.log; echo "fuzz_$$f failed (build/fuzz/$$f.log)"; exit 1; \
	  fi; \
	done
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_BUILD_TESTS=ON >/dev/null
	cmake --build build/debug -j$(JOBS)
	# The suite as whoever runs it; run by root, once more as an ordinary user without
	# capabilities, so that neither run hides a fault from the other (root passes every
	# permission; a user cannot hand a file to another owner).
	@me=$$(id -un); status=0; results=""; \
	echo "=== Run 1: the whole suite as $$me ==="; \
	if (cd build/debug && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)); then \
	  results="the suite as $$me: passed"; \
	else \
	  status=1; results="the suite as $$me: FAILED"; \
	fi; \
	if [ "$$(id -u)" = 0 ]; then \
	  user=$${QB_TEST_USER:-qbtester}; \
	  echo "=== Run 2: the suite as the ordinary user $$user, without capabilities (all but: $(NOT_AS_USER)) ==="; \
	  if tools/test_as_user.sh build/debug -j$(JOBS) -E '$(NOT_AS_USER_PATTERN)'; then \
	    results="$$results; the suite as $$user: passed"; \
	  else \
	    status=1; results="$$results; the suite as $$user: FAILED"; \
	  fi; \
	fi; \
	echo "=== $$results ==="; \
	exit $$status

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQB_BUILD_TESTS=OFF -DQB_BUILD_BENCH=ON >/dev/null
	cmake --build build/bench -j$(JOBS)

clean:
	rm -rf build
