#!/usr/bin/env bash
# Start-up benchmark: starts the real program under Xvfb (1920 x 1080) and measures the time
# from its start to the title window shown, its peak resident memory (VmHWM) at the title
# window and after 5 s of free play at 1920 x 1080 (PLAY, the help overlay closed, the train
# driven off), and beside each the peak of its memory that cannot be reclaimed (RssAnon +
# RssShmem, sampled every 5 ms: VmHWM also counts clean pages of files, which the kernel drops
# and reads again as it needs), beside the floor: a minimal GTK + SDL program that opens one
# window on the same display, measured the same way in the same run. Then the median and the
# longest frame over a Tab, a zoom step and a second Tab, beside the same over as long a time of
# play with no key just before. Then play is left (Escape) and opened again: the time from PLAY
# to the first frame of each play, the longest wait between frames in the second play's first
# second, and the peak after 5 s of the second play. The runs alternate floor and game; the
# figures are medians.
#
#   bash bench/startup_bench.sh [PROGRAM] [RUNS]
#
# PROGRAM defaults to build/ci/larkhaven (built when missing), RUNS to 10.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--inner" ]; then
  shift
  exe=$1 runs=$2 tools=$3
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  for ((i = 0; i < runs; ++i)); do
    floor=$("$tools/watch" Floor "$tools/floor")
    config=$(mktemp -d)
    # PLAY is the OK button at 853, 488 (115 x 30) of the title window.
    game=$(XDG_CONFIG_HOME=$config "$tools/watch" -p 5 -x 910 -y 503 Larkhaven "$exe")
    rm -rf "$config"
    echo "floor $floor"
    echo "game $game"
  done
  exit 0
fi

exe=$(realpath -m "${1:-build/ci/larkhaven}")
runs=${2:-10}
if [ ! -x "$exe" ]; then
  cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/ci --target larkhaven
fi

tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
cc -O2 -pthread -o "$tools/watch" bench/startup/watch.c $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -o "$tools/floor" bench/startup/floor.c $(pkg-config --cflags --libs gtk+-3.0 sdl2)

echo "program: $exe"
echo "runs: $runs; cores: $(nproc); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inner "$exe" "$runs" "$tools" |
  tee "$tools/runs.txt" | sed 's/^/  /'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Medians over the runs; the program's own start-up work is its time minus the floor's in the
# same run, the median of those differences.
awk -f bench/startup/medians.awk "$tools/runs.txt"
