# make run  - installs what is missing, builds and starts Valtrin
# make test - the same set-up and what the tests need (X server and tools, desktop-file
#             validators, a decimal-comma locale), then the whole test suite: nothing skipped
# make test-asan  - the whole test suite under AddressSanitizer and UBSan (build-asan)
# make fuzz       - each libFuzzer target for FUZZ_TIME seconds (build-fuzz, clang); FUZZ_TARGETS picks some
# make fuzz-smoke - the same, briefly, as CI runs it
# make format-check - every C++ source as .clang-format lays it out (clang-format 14), or a failure
# make deb  - build/valtrin_VERSION_ARCH.deb (CPack; dependencies from dpkg-shlibdeps)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = cmake g++ make qt6-base-dev qt6-svg-dev libgl-dev libbenchmark-dev \
           fonts-liberation fonts-dejavu-core
# The plan file's JSON parser (header-only).
PACKAGES += nlohmann-json3-dev
# The plan window's chart (its CMake package needs Qt's OpenGL one); Qt Print Support, for its PDF
# and printing, comes with qt6-base-dev.
PACKAGES += qt6-charts-dev libqt6opengl6-dev
# Qt's own German texts for its dialogs (qtbase_de.qm), loaded at start.
PACKAGES += qt6-translations-l10n
# The window benchmarks' probe (bench/xprobe): key presses through XTEST, drawing seen through DAMAGE.
PACKAGES += libxtst-dev libxdamage-dev
# What the tests drive the program with: the real-window test (a private X server, keys, the
# clipboard, window titles, screenshots), the install test (desktop entry and metainfo checks),
# and a C library locale with a decimal comma (the number texts must not pick it up).
TEST_PACKAGES = xvfb xauth xdotool xclip x11-utils imagemagick desktop-file-utils appstream locales
# The plan window's PDF, read back as text.
TEST_PACKAGES += poppler-utils
# The package test: building the .deb (dpkg-shlibdeps; CPack writes root-owned files itself), lintian, and what it checks
# the installed package with: the MIME database (shared-mime-info, GIO's gio), the manual pages
# (man-db), the bash completion; the Qt translations the package depends on, installed here so
# that installing the package needs no download.
TEST_PACKAGES += dpkg-dev lintian shared-mime-info libglib2.0-bin man-db bash-completion \
                 qt6-translations-l10n
TEST_LOCALE = de_DE.UTF-8
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-test configure build run test install clean deps-fuzz test-asan fuzz-build fuzz fuzz-smoke \
        format-check deb

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/valtrin --settings-dir $(BUILD)

deps-test:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES)"
	@locale -a 2>/dev/null | grep -qix '$(subst UTF-8,utf8,$(TEST_LOCALE))' || { \
	  echo "Generating the locale $(TEST_LOCALE)"; \
	  $(SUDO) localedef -i $(firstword $(subst ., ,$(TEST_LOCALE))) -f UTF-8 $(TEST_LOCALE); }

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# PREFIX=/usr overrides the configured prefix; DESTDIR=<dir> stages the install under <dir>.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD)

# The package of everything the install rules put in place, with the prefix /usr.
deb: build
	@$(MAKE) --no-print-directory deps PACKAGES="dpkg-dev"
	cd $(BUILD) && cpack -G DEB

# --- Sanitizer and fuzz builds -------------------------------------------------------------------
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# libFuzzer comes with clang; its runtime libraries are a package of their own.
FUZZ_PACKAGES = clang-14 libclang-rt-14-dev
FUZZ_CXX ?= clang++-14
FUZZ_TARGETS ?= parse_number parse_integer format_amount inifile modes plan bankcheck financing
FUZZ_TIME ?= 600
FUZZ_SMOKE_TIME ?= 50
# Any report fails the test. Nothing of ours is suppressed: lsan.supp (written by CMake) names only a
# system library's leak.
SANITIZER_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_TEST_ENV = $(SANITIZER_ENV) LSAN_OPTIONS=suppressions=$(CURDIR)/$(ASAN_BUILD)/lsan.supp

deps-fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"

test-asan: deps deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALTRIN_SANITIZE=ON -DVALTRIN_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(ASAN_TEST_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Only the fuzz targets are built here; the rest of the tree has its own builds.
fuzz-build: deps deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVALTRIN_FUZZ=ON -DVALTRIN_BUILD_TESTS=OFF -DVALTRIN_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# New inputs go to $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/artifacts; the seeds in fuzz/corpus
# are only read. A crash, a sanitizer report, a failed property or an input slower than 10 s fails.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/artifacts $(FUZZ_BUILD)/logs
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  case $$t in parse_number|modes) dict=-dict=fuzz/numbers.dict;; \
	    inifile) dict=-dict=fuzz/inifile.dict;; plan|financing) dict=-dict=fuzz/plan.dict;; \
	    bankcheck) dict=-dict=fuzz/bankcheck.dict;; *) dict=;; esac; \
	  echo "fuzz_$$t: $(FUZZ_TIME) s"; \
	  if ! $(SANITIZER_ENV) ./$(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_TIME) -timeout=10 $$dict \
	       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	       $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t > $(FUZZ_BUILD)/logs/$$t.log 2>&1; then \
	    tail -n 80 $(FUZZ_BUILD)/logs/$$t.log; echo "fuzz_$$t failed; log in $(FUZZ_BUILD)/logs/$$t.log"; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/logs/$$t.log | tr '\n' ' '; echo; \
	done

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_TIME=$(FUZZ_SMOKE_TIME)

# --- Formatting ----------------------------------------------------------------------------------
# One clang-format version for everyone: another version lays some lines out differently.
CLANG_FORMAT ?= clang-format-14

format-check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(CLANG_FORMAT)"
	find . \( -path './build*' -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | \
	  xargs -0 $(CLANG_FORMAT) --dry-run --Werror
