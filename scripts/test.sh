#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test: the plain build,
# its install into a desktop, the build with AddressSanitizer and UndefinedBehaviorSanitizer, the
# threaded tests under ThreadSanitizer, and the tests that need an X server inside xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
jobs=$(nproc)

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLK_WERROR=ON
cmake --build build/ci -j "$jobs"
ctest --test-dir build/ci --output-on-failure -j "$jobs" -LE x11

# The install into a desktop: program, menu entry and icons under a temporary prefix.
bash scripts/check-install.sh build/ci

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLK_WERROR=ON -DLK_SANITIZE=ON \
  -DLK_BENCH=OFF -DLK_TOOLS=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE 'x11|slow'

# The tests of what runs on threads of its own (the picture and map-cell decoding, the mixer's audio
# device, the termination guard and the saves it waits for) under ThreadSanitizer, which fails a
# test on any report.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLK_WERROR=ON -DLK_TSAN=ON \
  -DLK_BENCH=OFF -DLK_TOOLS=OFF
cmake --build build/tsan -j "$jobs" --target larkhaven test_assets test_platform \
  test_platform_images test_frontend
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L '^(assets|platform|platform_images|frontend)$'

# The preference-file fuzzer for about a minute, when clang is there. What it finds new goes to a
# working folder in the build; a fault leaves its input in build/fuzz/crashes/.
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLK_FUZZ=ON -DLK_TESTS=OFF -DLK_BENCH=OFF -DLK_TOOLS=OFF
  cmake --build build/fuzz -j "$jobs" --target prefs_fuzz
  mkdir -p build/fuzz/corpus build/fuzz/crashes
  if ! build/fuzz/fuzz/prefs_fuzz -max_total_time=60 -timeout=30 \
    -artifact_prefix=build/fuzz/crashes/ build/fuzz/corpus fuzz/corpus fuzz/regressions \
    >build/fuzz/fuzz.log 2>&1; then
    tail -n 40 build/fuzz/fuzz.log
    echo "The preference-file fuzzer found a fault: build/fuzz/crashes/" >&2
    exit 1
  fi
fi

# Tests that need a real X server (GUI windows, the program end to end): on a bare X server, then
# under a window manager, as every player's desktop has one. Openbox touches the file once it
# manages the screen.
if ctest --test-dir build/ci -N -L x11 | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/ci --output-on-failure -L x11
  wm_ready=$(mktemp -u)
  xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    openbox --startup "touch $0" &
    for i in $(seq 100); do [ -e "$0" ] && break; sleep 0.1; done
    [ -e "$0" ] || { echo "openbox did not start" >&2; exit 1; }
    ctest --test-dir build/ci --output-on-failure -L x11' "$wm_ready"
  rm -f "$wm_ready"
fi
