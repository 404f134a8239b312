#!/usr/bin/env bash
# Start-up benchmark: starts the real program under Xvfb (1920 x 1080) and measures the time
# from its start to the title window shown, its peak resident memory (VmHWM) at the title
# window and after 5 s of free play at 1920 x 1080 (PLAY, the help overlay closed, the train
# driven off), beside the floor: a minimal GTK + SDL
# program that opens one window on the same display, measured the same way in the same run.
# Then play is left (Escape) and opened again: the time from PLAY to the first frame of each
# play, the longest wait between frames in the second play's first second, and the peak after
# 5 s of the second play. The runs alternate floor and game; the figures are medians.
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
cc -O2 -o "$tools/watch" bench/startup/watch.c $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -o "$tools/floor" bench/startup/floor.c $(pkg-config --cflags --libs gtk+-3.0 sdl2)

echo "program: $exe"
echo "runs: $runs; cores: $(nproc); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inner "$exe" "$runs" "$tools" |
  tee "$tools/runs.txt" | sed 's/^/  /'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Medians over the runs; the program's own start-up work is its time minus the floor's in the
# same run, the median of those differences.
awk '
  function val(line, key,   m) { return match(line, key "=[0-9.]+") ? substr(line, RSTART + length(key) + 1, RLENGTH - length(key) - 1) : "" }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  /^floor / { f[++nf] = val($0, "shown_ms"); fm[nf] = val($0, "title_peak_mib") }
  /^game / {
    g[++ng] = val($0, "shown_ms"); d[ng] = g[ng] - f[ng]
    tm[ng] = val($0, "title_peak_mib")
    if ((p = val($0, "play_peak_mib")) != "") pm[++np] = p
    if ((p = val($0, "play_first_frame_ms")) != "") pf[++npf] = p
    if ((p = val($0, "again_first_frame_ms")) != "") af[++naf] = p
    if ((p = val($0, "again_worst_gap_ms")) != "") ag[++nag] = p
    if ((p = val($0, "again_peak_mib")) != "") am[++nam] = p
  }
  END {
    if (ng == 0) { print "no run finished"; exit 1 }
    printf "time to window shown, median of %d (ms): floor %.0f, game %.0f, game minus floor %.0f\n", ng, median(f, nf), median(g, ng), median(d, ng)
    printf "peak resident memory, median (MiB): floor %.1f, game at the title %.1f", median(fm, nf), median(tm, ng)
    if (np > 0) printf ", game after 5 s of play at 1920 x 1080 %.1f", median(pm, np)
    if (nam > 0) printf ", after 5 s of the second play %.1f", median(am, nam)
    printf "\n"
    if (npf > 0) printf "PLAY to the first frame, median (ms): first play %.0f", median(pf, npf)
    if (naf > 0) printf ", second play %.0f; longest wait between frames in its first second %.0f", median(af, naf), median(ag, nag)
    if (npf > 0) printf "\n"
  }' "$tools/runs.txt"
