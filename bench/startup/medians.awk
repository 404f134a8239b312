# Medians of the start-up benchmark's runs (lines "floor ..." and "game ..." of key=value
# figures). What substr gives is a string, which awk compares as text ("1020" before "980"):
# the sort compares the figures as numbers.
#
#   awk -f bench/startup/medians.awk RUNS
function val(line, key,   m) { return match(line, key "=[0-9.]+") ? substr(line, RSTART + length(key) + 1, RLENGTH - length(key) - 1) : "" }
function median(a, n,   i, j, t) {
  for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
/^floor / {
  f[++nf] = val($0, "shown_ms"); fm[nf] = val($0, "title_peak_mib")
  if ((p = val($0, "title_unreclaimable_mib")) != "") fu[++nfu] = p
}
/^game / {
  g[++ng] = val($0, "shown_ms"); d[ng] = g[ng] - f[ng]
  tm[ng] = val($0, "title_peak_mib")
  if ((p = val($0, "play_peak_mib")) != "") pm[++np] = p
  if ((p = val($0, "play_first_frame_ms")) != "") pf[++npf] = p
  if ((p = val($0, "again_first_frame_ms")) != "") af[++naf] = p
  if ((p = val($0, "again_worst_gap_ms")) != "") ag[++nag] = p
  if ((p = val($0, "again_peak_mib")) != "") am[++nam] = p
  if ((p = val($0, "title_unreclaimable_mib")) != "") tu[++ntu] = p
  if ((p = val($0, "play_unreclaimable_mib")) != "") pu[++npu] = p
  if ((p = val($0, "again_unreclaimable_mib")) != "") au[++nau] = p
  if ((p = val($0, "course_median_frame_ms")) != "") cm[++ncm] = p
  if ((p = val($0, "course_longest_frame_ms")) != "") cl[++ncl] = p
  if ((p = val($0, "still_median_frame_ms")) != "") sm[++nsm] = p
  if ((p = val($0, "still_longest_frame_ms")) != "") sl[++nsl] = p
}
END {
  if (ng == 0) { print "no run finished"; exit 1 }
  printf "time to window shown, median of %d (ms): floor %.0f, game %.0f, game minus floor %.0f\n", ng, median(f, nf), median(g, ng), median(d, ng)
  printf "peak resident memory, median (MiB): floor %.1f, game at the title %.1f", median(fm, nf), median(tm, ng)
  if (np > 0) printf ", game after 5 s of play at 1920 x 1080 %.1f", median(pm, np)
  if (nam > 0) printf ", after 5 s of the second play %.1f", median(am, nam)
  printf "\n"
  if (ntu > 0) {
    printf "peak of memory that cannot be reclaimed (RssAnon + RssShmem, sampled), median (MiB): floor %.1f, game at the title %.1f", median(fu, nfu), median(tu, ntu)
    if (npu > 0) printf ", game after 5 s of play at 1920 x 1080 %.1f", median(pu, npu)
    if (nau > 0) printf ", after 5 s of the second play %.1f", median(au, nau)
    printf "\n"
  }
  if (npf > 0) printf "PLAY to the first frame, median (ms): first play %.0f", median(pf, npf)
  if (naf > 0) printf ", second play %.0f; longest wait between frames in its first second %.0f", median(af, naf), median(ag, nag)
  if (npf > 0) printf "\n"
  if (ncm > 0) printf "frames over the first Tab, a zoom step and a second Tab, medians of the runs (ms): median frame %.1f, longest frame %.1f\n", median(cm, ncm), median(cl, ncl)
  if (nsm > 0) printf "frames over as long a time of play just before, with no key, medians of the runs (ms): median frame %.1f, longest frame %.1f\n", median(sm, nsm), median(sl, nsl)
}
