#!/usr/bin/env bash
# The start-up benchmark's medians of runs whose figures differ in their number of digits.
#   medians_test.sh SOURCE_DIR
set -euo pipefail
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
cat >"$runs" <<'RUNS'
floor shown_ms=95.0 title_peak_mib=98.5
game shown_ms=980.0 title_peak_mib=99.1 play_first_frame_ms=95.0 play_peak_mib=102.3 again_first_frame_ms=9.5 again_worst_gap_ms=17.0 again_peak_mib=100.2
floor shown_ms=105.0 title_peak_mib=99.0
game shown_ms=1020.0 title_peak_mib=102.3 play_first_frame_ms=110.0 play_peak_mib=98.7 again_first_frame_ms=12.0 again_worst_gap_ms=8.0 again_peak_mib=99.8
floor shown_ms=99.0 title_peak_mib=101.0
game shown_ms=1005.0 title_peak_mib=98.5 play_first_frame_ms=101.0 play_peak_mib=99.9 again_first_frame_ms=10.0 again_worst_gap_ms=9.0 again_peak_mib=101.5
RUNS
want='time to window shown, median of 3 (ms): floor 99, game 1005, game minus floor 906
peak resident memory, median (MiB): floor 99.0, game at the title 99.1, game after 5 s of play at 1920 x 1080 99.9, after 5 s of the second play 100.2
PLAY to the first frame, median (ms): first play 101, second play 10; longest wait between frames in its first second 9'
got=$(awk -f "$1/bench/startup/medians.awk" "$runs")
if [ "$got" != "$want" ]; then
  printf 'medians wrong\n got: %s\nwant: %s\n' "$got" "$want"
  exit 1
fi

# With the peaks of memory that cannot be reclaimed, the frames of the course and those of play
# with no key, a line each.
cat >"$runs" <<'RUNS'
floor shown_ms=95.0 title_peak_mib=98.5 title_unreclaimable_mib=9.5
game shown_ms=980.0 title_peak_mib=99.1 title_unreclaimable_mib=100.5 play_first_frame_ms=95.0 play_peak_mib=102.3 play_unreclaimable_mib=99.0 again_first_frame_ms=9.5 again_worst_gap_ms=17.0 again_peak_mib=100.2 again_unreclaimable_mib=101.0 course_median_frame_ms=17.0 course_longest_frame_ms=95.0 still_median_frame_ms=17.0 still_longest_frame_ms=33.0
floor shown_ms=105.0 title_peak_mib=99.0 title_unreclaimable_mib=10.5
game shown_ms=1020.0 title_peak_mib=102.3 title_unreclaimable_mib=98.0 play_first_frame_ms=110.0 play_peak_mib=98.7 play_unreclaimable_mib=120.0 again_first_frame_ms=12.0 again_worst_gap_ms=8.0 again_peak_mib=99.8 again_unreclaimable_mib=99.5 course_median_frame_ms=8.0 course_longest_frame_ms=110.0 still_median_frame_ms=9.0 still_longest_frame_ms=120.0
floor shown_ms=99.0 title_peak_mib=101.0 title_unreclaimable_mib=10.0
game shown_ms=1005.0 title_peak_mib=98.5 title_unreclaimable_mib=99.0 play_first_frame_ms=101.0 play_peak_mib=99.9 play_unreclaimable_mib=100.0 again_first_frame_ms=10.0 again_worst_gap_ms=9.0 again_peak_mib=101.5 again_unreclaimable_mib=100.0 course_median_frame_ms=9.0 course_longest_frame_ms=101.0 still_median_frame_ms=8.0 still_longest_frame_ms=98.0
RUNS
want='time to window shown, median of 3 (ms): floor 99, game 1005, game minus floor 906
peak resident memory, median (MiB): floor 99.0, game at the title 99.1, game after 5 s of play at 1920 x 1080 99.9, after 5 s of the second play 100.2
peak of memory that cannot be reclaimed (RssAnon + RssShmem, sampled), median (MiB): floor 10.0, game at the title 99.0, game after 5 s of play at 1920 x 1080 100.0, after 5 s of the second play 100.0
PLAY to the first frame, median (ms): first play 101, second play 10; longest wait between frames in its first second 9
frames over the first Tab, a zoom step and a second Tab, medians of the runs (ms): median frame 9.0, longest frame 101.0
frames over as long a time of play just before, with no key, medians of the runs (ms): median frame 9.0, longest frame 98.0'
got=$(awk -f "$1/bench/startup/medians.awk" "$runs")
if [ "$got" != "$want" ]; then
  printf 'medians with the unreclaimable peaks and the frames wrong\n got: %s\nwant: %s\n' "$got" "$want"
  exit 1
fi
