#!/usr/bin/env bash
# The floors of the source stay as they are built: a folder includes only from itself and the
# folders below it, a library calls only into itself and the libraries below it, and the files of
# one library never call each other round a circle.
#
#   floors.sh SOURCE_DIR OBJECT_LIST
#
# OBJECT_LIST has one line a library, lowest floor first: its folder, then its object files.
set -uo pipefail
src=$1
list=$2
fail=0
seen=0

# The folders each folder may include from.
declare -A may_include=(
  [platform]="platform"
  [platform/sdl]="platform platform/sdl"
  [platform/gtk]="platform platform/gtk"
  [assets]="platform assets"
  [sim]="platform assets sim"
  [draw]="platform assets sim draw"
  [play]="platform assets sim draw play"
  [frontend]="platform assets sim draw play frontend"
)
while IFS=: read -r file inc; do
  seen=$((seen + 1))
  dir=${file%/*}
  from=$dir
  [[ $inc == */* ]] && from=${inc%/*}
  if [[ " ${may_include[$dir]} " != *" $from "* ]]; then
    echo "$file includes \"$inc\", from $from/, which stands above $dir/"
    fail=1
  fi
done < <(cd "$src" && for dir in "${!may_include[@]}"; do ls "$dir"/*.h "$dir"/*.cpp 2>/dev/null; done |
  xargs awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
    s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
    print FILENAME ":" s
  }')
if [ "$seen" -eq 0 ]; then
  echo "no include lines found under $src"
  fail=1
fi

# Calls between object files, by the global symbols one defines and another uses. Weak symbols
# (inline functions and templates of headers) belong to no one file and are left out.
edges=$(mktemp)
trap 'rm -f "$edges" "$edges.loop"' EXIT
level=0
while read -r lib objs; do
  [ -n "$lib" ] || continue
  # With -A each line reads "object: symbol type ...".
  nm -P -A $objs | awk -v l="$level" -v d="$lib" '{
    n = $1; sub(/:$/, "", n); sub(/.*\.dir\/(\.\/)?/, "", n); sub(/\.o$/, "", n)
    if ($3 == "U") print "U", l, d, n, $2
    else if ($3 ~ /^[TDBRGS]$/) print "D", l, d, n, $2
  }'
  level=$((level + 1))
done <"$list" | awk -v edges="$edges" '
  $1 == "D" { lvl[$5] = $2; owner[$5] = $4; next }
  { n++; ul[n] = $2; ud[n] = $3; uo[n] = $4; us[n] = $5 }
  END {
    bad = 0
    for (i = 1; i <= n; i++) {
      s = us[i]
      if (!(s in owner) || owner[s] == uo[i]) continue
      if (lvl[s] > ul[i]) {
        printf "%s uses %s of %s, which stands above %s/\n", uo[i], s, owner[s], ud[i]
        bad = 1
      } else if (lvl[s] == ul[i]) {
        print ud[i], uo[i], owner[s] > edges
      }
    }
    if (length(owner) == 0) {
      print "no symbols read from the objects"
      bad = 1
    }
    exit bad
  }' | c++filt || fail=1

while read -r lib _; do
  [ -n "$lib" ] || continue
  if ! awk -v l="$lib" '$1 == l { print $2, $3 }' "$edges" | sort -u | tsort >/dev/null \
    2>"$edges.loop"; then
    echo "the files of $lib/ call each other round a circle:"
    grep -v 'input contains a loop' "$edges.loop" | sed 's/^tsort: /  /' | awk '!seen[$0]++'
    fail=1
  fi
done <"$list"

[ "$fail" -eq 0 ] && echo "every folder stands on the floors below it"
exit "$fail"
