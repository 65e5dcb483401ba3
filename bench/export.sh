#!/usr/bin/env bash
# Times one icon put into an Android project's res folder, the whole process as a build
# would run it: the three drawables, two adaptive icons, ten legacy PNGs and the store
# icon, sixteen files written as one set. Beside it, svg2vectordrawable writing only its
# one drawable of the same SVG.
set -euo pipefail

usage() {
  cat <<'USAGE'
Usage: bench/export.sh [OPTIONS]

  --convert PATH   quillmere-convert to measure (default: build/bin/quillmere-convert)
  --svg PATH       the icon (default: docs/sample-icon.svg)
  --tools-dir DIR  where bench/compare.sh installed svg2vectordrawable
                   (default: $TMPDIR/quillmere-compare; skipped when missing)
  --runs N         timed runs of each case (default 31)
  --help           show this help
USAGE
}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert="$repo/build/bin/quillmere-convert"
svg="$repo/docs/sample-icon.svg"
tools_dir="${TMPDIR:-/tmp}/quillmere-compare"
runs=31
while [ $# -gt 0 ]; do
  case "$1" in
    --convert) convert=$2; shift 2 ;;
    --svg) svg=$2; shift 2 ;;
    --tools-dir) tools_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --help) usage; exit 0 ;;
    *) echo "export.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
done
case "$runs" in '' | *[!0-9]*) echo "export.sh: --runs takes a whole number" >&2; exit 2 ;; esac
[ -x "$convert" ] || { echo "export.sh: no quillmere-convert at $convert (build it first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-export-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each run is started by bench/run-once.c, which spawns the command from a small C program:
# a fork of perl costs here a few milliseconds before the command starts. Before each run,
# the shell command Prepare (may be empty); three runs first, untimed. Prints the median
# in milliseconds.
cc -O2 -o "$work/run-once" "$repo/bench/run-once.c" || { echo "export.sh: cannot compile bench/run-once.c" >&2; exit 1; }
measure() { # label, prepare, command...
  local label=$1 prepare=$2 times="" result run
  shift 2
  for ((run = 0; run < runs + 3; ++run)); do
    [ -z "$prepare" ] || sh -c "$prepare"
    result=$("$work/run-once" 300 "$work/errors.log" "$@")
    case "$result" in
      ok\ *) [ "$run" -lt 3 ] || times+="${result#ok } " ;;
      *) cat "$work/errors.log" >&2; echo "export.sh: $* failed ($result)" >&2; exit 1 ;;
    esac
  done
  printf '%-52s %8s ms\n' "$label" "$(echo "$times" | tr ' ' '\n' | grep . | sort -g \
    | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] * 1000 }')"
}

res="$work/app/src/main/res"
echo "median of $runs runs, whole process, $(basename "$svg") ($(stat -c %s "$svg") bytes), $(nproc) cores"
measure "quillmere-convert --res, into an empty folder" "rm -rf '$work/app'" "$convert" --quiet --res "$res" "$svg"
test "$("$convert" --quiet --res "$res" "$svg" | wc -l)" = 16
measure "quillmere-convert --res, over the earlier files" "" "$convert" --quiet --res "$res" "$svg"
measure "quillmere-convert --res --scale fit" "" "$convert" --quiet --res "$res" --scale fit "$svg"
measure "quillmere-convert --res --read svg" "" "$convert" --quiet --res "$res" --read svg "$svg"
measure "quillmere-convert, the three drawables only" "" "$convert" --quiet --output-dir "$work" "$svg"
s2v="$tools_dir/node_modules/.bin/s2v"
if [ -x "$s2v" ]; then
  mkdir -p "$work/s2v"
  measure "svg2vectordrawable, its one drawable" "" "$s2v" -i "$svg" -o "$work/s2v/icon.xml"
else
  echo "svg2vectordrawable: not installed in $tools_dir (bench/compare.sh installs it); skipped"
fi
