#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS
# seconds (default 60) on a scratch copy of its seeds. Installs nothing: scripts/setup.sh
# does. Exits non-zero when a target finds anything; its input is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLMERE_FUZZ=ON -DQUILLMERE_BUILD_UI=OFF \
  -DQUILLMERE_BUILD_BENCH=OFF -DQUILLMERE_BUILD_TESTS=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_convert fuzz_color fuzz_svg_reading fuzz_drawable fuzz_report_stream

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build-fuzz/findings
mkdir -p "$findings" "$scratch/fuzz_convert" "$scratch/fuzz_color" "$scratch/fuzz_svg_reading" "$scratch/fuzz_drawable" \
  "$scratch/fuzz_report_stream"

cp tests/data/*.svg "$scratch/fuzz_convert/"
cp tests/data/svg/*.svg "$scratch/fuzz_svg_reading/"
find tests/data/conformance -name '*.svg' -exec cp {} "$scratch/fuzz_svg_reading/" \;
cp tests/data/drawing/*.xml "$scratch/fuzz_drawable/"
cp tests/data/*.svg tests/data/report/*.svg "$scratch/fuzz_report_stream/"
n=0
for value in '#abc' '#A1b2' '#0a0B0c' '#11223344' 'red' 'Transparent' 'currentColor' 'url(#f)' \
  'rgb(255, 128, 0)' 'rgba(10%,20%,30%,.5)' 'rgb(1 2 3 / 40%)' 'hsl(120deg 50% 50%)' 'hsla(.5turn, 1%, 99%, 1e-1)'; do
  printf '%s' "$value" | iconv -f UTF-8 -t UTF-16LE >"$scratch/fuzz_color/seed$((n += 1))"
done

status=0
for target in fuzz_convert fuzz_color fuzz_svg_reading fuzz_drawable fuzz_report_stream; do
  log="$scratch/$target.log"
  if build-fuzz/bin/"$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -dict="tests/fuzz/$target.dict" -artifact_prefix="$findings/$target-" "$scratch/$target" >"$log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" | sed 's/^/  /'
  else
    status=1
    echo "$target: FAILED, input kept in $findings/" >&2
    tail -n 60 "$log" >&2
  fi
done
exit "$status"
