#!/usr/bin/env bash
# Times quillmere-convert against the two open SVG-to-vector-drawable converters app
# developers reach for, svg2vectordrawable and vd-tool (Android's IDE converter), on the
# same inputs: one typical icon, 1,400 icons in one call, and about 3 MB and 30 MB SVGs.
# Also the peak memory of quillmere-convert on the large inputs, a plain grep of the
# 30 MB input as the floor that any pass over its text costs, and the floors of the
# file work: the batch's files written under temporary names with one sync and renamed
# (bench/floor.c), into an empty folder and over an earlier run's files, and the 30 MB
# input copied twice with fsync. Every timed run starts after a sync, so that none pays
# for what an earlier one left unwritten. Ends with the goals quillmere-convert is held to.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: bench/compare.sh [OPTIONS]

  --convert PATH     quillmere-convert to measure (default: build a Release one)
  --build-dir DIR    where to build it (default: build-compare in the repository)
  --tools-dir DIR    scratch folder for the npm converters
                     (default: $TMPDIR/quillmere-compare, installed there when missing)
  --runs N           timed runs per large input and tool (default 5; the single icon
                     and grep get three times as many, being short)
  --timeout SECONDS  cap on one run (default 300)
  --read svg|text    how quillmere-convert reads the SVGs (default text)
  --keep             keep the generated inputs, outputs and logs
  --help             show this help

Needs cmake and a C and C++ compiler (scripts/setup.sh), node with npm, java for vd-tool,
and GNU time (/usr/bin/time) for the memory figures.
EOF
}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert=""
build_dir="$repo/build-compare"
tools_dir="${TMPDIR:-/tmp}/quillmere-compare"
runs=5
limit=300
keep=0
reading=text
while [ $# -gt 0 ]; do
  case "$1" in
    --convert) convert=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --tools-dir) tools_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --read) reading=$2; shift 2 ;;
    --help) usage; exit 0 ;;
    *) echo "compare.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
done
case "$reading" in svg | text) ;; *) echo "compare.sh: --read takes svg or text" >&2; exit 2 ;; esac
case "$runs$limit" in *[!0-9]*) echo "compare.sh: --runs and --timeout take whole numbers" >&2; exit 2 ;; esac
[ "$runs" -ge 1 ] && [ "$limit" -ge 1 ] || { echo "compare.sh: --runs and --timeout must be at least 1" >&2; exit 2; }
short_runs=$((runs * 3))

# Pinned so that figures from different days compare the same code.
s2v_version=2.9.1
vd_version=4.0.2

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-compare-run.XXXXXX")
if [ "$keep" -eq 0 ]; then
  trap 'rm -rf "$work"' EXIT
fi
log() { echo "compare.sh: $*" >&2; }

# --- quillmere -------------------------------------------------------------------
sample_svg=""
built_from="given"
if [ -n "$convert" ]; then
  [ -x "$convert" ] || { log "'$convert' is not an executable"; exit 2; }
  convert=$(cd "$(dirname "$convert")" && pwd)/$(basename "$convert")
  [ -x "$(dirname "$convert")/quillmere-sample-svg" ] && sample_svg="$(dirname "$convert")/quillmere-sample-svg"
fi
if [ -z "$convert" ] || [ -z "$sample_svg" ]; then
  targets=(quillmere-sample-svg)
  [ -n "$convert" ] || targets+=(quillmere-convert)
  log "building ${targets[*]} (Release) in $build_dir"
  cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_UI=OFF \
    -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=ON >"$work/cmake.log" 2>&1 \
    && cmake --build "$build_dir" -j2 --target "${targets[@]}" >>"$work/cmake.log" 2>&1 \
    || { cat "$work/cmake.log" >&2; log "build failed"; exit 1; }
  sample_svg="$build_dir/bin/quillmere-sample-svg"
  if [ -z "$convert" ]; then
    convert="$build_dir/bin/quillmere-convert"
    # Others commit while this runs, so the figures name the code they measured.
    built_from="built from $(git -C "$repo" describe --always --dirty 2>/dev/null || echo "an unknown commit")"
  fi
fi

# --- the npm converters ----------------------------------------------------------
s2v="$tools_dir/node_modules/.bin/s2v"
vd="$tools_dir/node_modules/.bin/vd-tool"
installed_version() { node -p "require('$tools_dir/node_modules/$1/package.json').version" 2>/dev/null || true; }
declare -A unavailable=()
if [ "$(installed_version svg2vectordrawable)" != "$s2v_version" ] || [ "$(installed_version vd-tool)" != "$vd_version" ]; then
  if command -v npm >/dev/null; then
    log "installing svg2vectordrawable@$s2v_version and vd-tool@$vd_version into $tools_dir"
    mkdir -p "$tools_dir"
    [ -f "$tools_dir/package.json" ] || echo '{"private": true}' >"$tools_dir/package.json"
    npm install --prefix "$tools_dir" --no-audit --no-fund --loglevel=error \
      "svg2vectordrawable@$s2v_version" "vd-tool@$vd_version" >"$work/npm.log" 2>&1 \
      || { cat "$work/npm.log" >&2; log "npm install failed"; }
  else
    log "npm not found: svg2vectordrawable and vd-tool are skipped"
  fi
fi
[ -x "$s2v" ] || unavailable[s2v]="not installed"
[ -x "$vd" ] || unavailable[vd]="not installed"
command -v java >/dev/null || unavailable[vd]="no java"

# --- inputs ----------------------------------------------------------------------
in="$work/in"
mkdir -p "$in/icon" "$in/icons"
# A launcher foreground as a designer exports it: 108 x 108 with the safe zone in the
# middle, hex, rgb() and gradient fills, and translucent strokes of a pen line.
cat >"$work/icon.template" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="108" height="108" viewBox="0 0 108 108">
  <defs>
    <linearGradient id="nib" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#FFC857"/>
      <stop offset="1" stop-color="#E9724C"/>
    </linearGradient>
  </defs>
  <path d="M54 18c19.88 0 36 16.12 36 36S73.88 90 54 90 18 73.88 18 54 34.12 18 54 18z" fill="@DISC@"/>
  <path d="M54 24c16.57 0 30 13.43 30 30S70.57 84 54 84 24 70.57 24 54 37.43 24 54 24z" fill="#457B9D"/>
  <path d="M54 24c-13.2 0-24.4 8.5-28.4 20.4 6.9-8.6 17.5-14.1 29.4-14.1 9.4 0 18 3.4 24.6 9.1C74.9 30.7 65.1 24 54 24z" fill="#FFFFFF" fill-opacity="0.15"/>
  <path d="M40.5 76.5c6.2-2.1 12.8-2.4 19.4-.9 4.1.9 8.2 2.5 12.1 4.6-8.9 4.3-19.6 5.3-29.2 2.3-1.4-.4-2.6-1.2-3.4-2.3-.6-.9-.2-2.9 1.1-3.7z" fill="#000000" fill-opacity="0.2"/>
  <path d="M73.5 29.5c-9.2 1.6-19.1 7.9-25.4 16.3-4.8 6.4-7.7 13.5-8.6 20.4l-3.3 8.1c-.4 1 .7 1.9 1.6 1.3l7.2-4.6c6.8-1.6 13.6-5.2 19.2-10.9 6.9-7 10.9-16.3 11.6-25.1.1-1.9-1.3-3.5-2.3-5.5z" fill="#F1FAEE"/>
  <path d="M70.2 33.4c-6.1 5.2-12.4 12.1-17.9 19.6-3.6 4.9-6.7 9.9-9.1 14.6l-1.4-.8c2.5-4.8 5.7-9.9 9.4-14.9 5.6-7.6 12-14.6 18.2-19.9z" fill="rgb(168, 218, 220)"/>
  <path d="M36.2 74.3l3.1-7.6c.3-.8 1.3-1 1.9-.4l2.6 2.6c.6.6.4 1.6-.4 1.9l-7.6 3.1c-.4.2-.8-.2-.6-.6z" fill="url(#nib)"/>
  <path d="M31 79.5h22c.8 0 1.5.7 1.5 1.5s-.7 1.5-1.5 1.5H31c-.8 0-1.5-.7-1.5-1.5s.7-1.5 1.5-1.5z" fill="@LINE@"/>
  <path d="M58 79.5h8c.8 0 1.5.7 1.5 1.5s-.7 1.5-1.5 1.5h-8c-.8 0-1.5-.7-1.5-1.5s.7-1.5 1.5-1.5z" fill="@LINE@" fill-opacity="0.6"/>
  <path d="M71 79.5h4c.8 0 1.5.7 1.5 1.5s-.7 1.5-1.5 1.5h-4c-.8 0-1.5-.7-1.5-1.5s.7-1.5 1.5-1.5z" fill="@LINE@" fill-opacity="0.3"/>
  <path d="M80.6 22.4l1.2 3.3 3.3 1.2-3.3 1.2-1.2 3.3-1.2-3.3-3.3-1.2 3.3-1.2z" fill="#FFFFFF"/>
</svg>
EOF
# Variants differ in their colours, so no tool can gain from identical files.
awk -v icon="$in/icon/icon.svg" -v dir="$in/icons" '
  { template = template $0 "\n" }
  END {
    text = template; gsub(/@DISC@/, "#1D3557", text); gsub(/@LINE@/, "#E63946", text)
    printf "%s", text > icon; close(icon)
    for (i = 1; i <= 1400; ++i) {
      text = template
      gsub(/@DISC@/, sprintf("#%02X%02X%02X", (i * 37) % 256, (i * 11) % 128, 64 + (i * 7) % 192), text)
      gsub(/@LINE@/, sprintf("#%02X%02X%02X", 200 + i % 56, (i * 13) % 256, (i * 29) % 256), text)
      file = sprintf("%s/icon-%04d.svg", dir, i)
      printf "%s", text > file; close(file)
    }
  }' "$work/icon.template"
"$sample_svg" 3 "$in/sample-3mb.svg"
"$sample_svg" 30 "$in/sample-30mb.svg"

inputs=(icon batch mb3 mb30)
declare -A input_label=([icon]="typical icon" [batch]="1,400 icons, one call" [mb3]="3 MB SVG" [mb30]="30 MB SVG")
declare -A input_path=([icon]="$in/icon/icon.svg" [batch]="$in/icons" [mb3]="$in/sample-3mb.svg" [mb30]="$in/sample-30mb.svg")
declare -A input_count=([icon]=1 [batch]=1400 [mb3]=1 [mb30]=1)
declare -A input_runs=([icon]=$short_runs [batch]=$runs [mb3]=$runs [mb30]=$runs)
declare -A input_bytes=(
  [icon]=$(stat -c %s "${input_path[icon]}") [batch]=$(cat "$in"/icons/*.svg | wc -c)
  [mb3]=$(stat -c %s "${input_path[mb3]}") [mb30]=$(stat -c %s "${input_path[mb30]}")
)

tools=(quillmere s2v vd)
declare -A tool_label=([quillmere]="quillmere-convert" [s2v]="svg2vectordrawable" [vd]="vd-tool")
# quillmere writes three drawables per SVG, the others one.
declare -A tool_outputs=([quillmere]=3 [s2v]=1 [vd]=1)

# Sets cmd to TOOL's command line converting input KEY into OUT: a whole folder in one
# call where the tool takes one, so that each converter starts only once for the batch.
tool_command() {
  local tool=$1 key=$2 out=$3 path=${input_path[$2]}
  case "$tool,$key" in
    quillmere,batch) cmd=("$convert" --read "$reading" --output-dir "$out" "$path"/*.svg) ;;
    quillmere,*) cmd=("$convert" --read "$reading" --output-dir "$out" "$path") ;;
    s2v,batch) cmd=("$s2v" -f "$path" -o "$out") ;;
    s2v,*) cmd=("$s2v" -i "$path" -o "$out") ;;
    vd,*) cmd=("$vd" -c -in "$path" -out "$out") ;;
  esac
}

# One timed run (bench/run-once.c): started by posix_spawn from a small C program, since a
# fork of perl, or timeout(1) and date(1), would weigh as much as a whole quillmere
# conversion of one icon. The command gets a process group of its own so that a timeout
# also ends what it started (java).
cc -O2 -o "$work/run-once" "$repo/bench/run-once.c" || { log "cannot compile bench/run-once.c"; exit 1; }

declare -A times=() failure=() failure_note=()
for tool in "${tools[@]}"; do
  if [ -n "${unavailable[$tool]:-}" ]; then
    for key in "${inputs[@]}"; do failure[$tool,$key]=${unavailable[$tool]}; done
  fi
done

# Writes out whatever earlier steps left to write before a timed run starts: a converter
# that never syncs (svg2vectordrawable, vd-tool) or the removal of an earlier run's files
# would otherwise be paid for by the next run that syncs, whichever tool that is.
settle() { sync; }

# Records one run of TOOL on KEY in times[] or failure[]; outputs are checked by count,
# since a converter may report an error and still exit 0.
run_tool() {
  local tool=$1 key=$2 out="$work/out/$1-$2" errlog="$work/log/$1-$2.log" result expected written
  rm -rf "$out" && mkdir -p "$out" "$work/log"
  tool_command "$tool" "$key" "$out"
  settle
  result=$("$work/run-once" "$limit" "$errlog" "${cmd[@]}")
  expected=$((tool_outputs[$tool] * input_count[$key]))
  written=$(find "$out" -type f -name '*.xml' -size +0 | wc -l)
  case "$result" in
    ok\ *)
      if [ "$written" -ne "$expected" ]; then
        failure[$tool,$key]="wrote $written of $expected"
      else
        times[$tool,$key]+="${result#ok } "
      fi ;;
    timeout) failure[$tool,$key]="timeout >${limit}s" ;;
    *) failure[$tool,$key]="failed, $result" ;;
  esac
  if [ -n "${failure[$tool,$key]:-}" ]; then
    failure_note[$tool,$key]=$(grep -v '^[[:space:]]*$' "$errlog" 2>/dev/null | tail -n 1 | cut -c1-160 || true)
  fi
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
format_seconds() { awk -v s="$1" 'BEGIN { if (s < 0.01) printf "%.2f ms", s * 1000; else if (s < 1) printf "%.1f ms", s * 1000; else printf "%.2f s", s }'; }
format_bytes() { awk -v b="$1" 'BEGIN { if (b < 1e6) printf "%.1f KB", b / 1e3; else printf "%.1f MB", b / 1e6 }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
log "warming up each tool on the typical icon"
for tool in "${tools[@]}"; do
  [ -z "${failure[$tool,icon]:-}" ] || continue
  mkdir -p "$work/warmup-$tool"
  tool_command "$tool" icon "$work/warmup-$tool"
  "$work/run-once" "$limit" /dev/null "${cmd[@]}" >/dev/null
done

# The tools take turns run by run, so that a change in the machine's load while this
# runs falls on all three alike.
for key in "${inputs[@]}"; do
  log "timing ${input_label[$key]} (${input_runs[$key]} runs per tool)"
  for ((run = 1; run <= input_runs[$key]; ++run)); do
    for tool in "${tools[@]}"; do
      [ -z "${failure[$tool,$key]:-}" ] || continue
      run_tool "$tool" "$key"
    done
  done
done

declare -A med=()
for key in "${inputs[@]}"; do
  for tool in "${tools[@]}"; do
    if [ -z "${failure[$tool,$key]:-}" ]; then
      med[$tool,$key]=$(echo "${times[$tool,$key]}" | median)
    fi
  done
done

log "peak memory of quillmere-convert"
declare -A peak_kb=()
if [ -x /usr/bin/time ]; then
  for key in mb3 mb30; do
    peaks=""
    for ((run = 1; run <= runs; ++run)); do
      rm -rf "$work/out/mem" && mkdir -p "$work/out/mem"
      if /usr/bin/time -v -o "$work/log/time-$key.txt" "$convert" --read "$reading" --output-dir "$work/out/mem" "${input_path[$key]}" >/dev/null 2>>"$work/log/mem.log"; then
        peaks+="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/log/time-$key.txt") "
      fi
    done
    if [ -n "$peaks" ]; then
      peak_kb[$key]=$(echo "$peaks" | median)
    fi
  done
fi

log "timing grep -c '<path' on the 30 MB SVG"
grep_times=""
for ((run = 1; run <= short_runs; ++run)); do
  result=$("$work/run-once" "$limit" /dev/null grep -c '<path' "${input_path[mb30]}")
  # grep exits 1 when it counts nothing, which still is a whole pass over the file.
  case "$result" in ok\ *) grep_times+="${result#ok } " ;; esac
done
grep_median=$(echo "$grep_times" | median || true)

# --- floors of the file work ----------------------------------------------------
# The batch's drawables, as many files of their mean size, written and renamed with one
# sync by a small C program; quillmere-convert's batch measured beside it, turn by turn,
# into an empty folder and over the files of its previous run, as a build regenerates.
declare -A floor_times=()
floor_note=""
if cc -O2 -o "$work/floor" "$repo/bench/floor.c" 2>"$work/log/floor-cc.log" && [ -z "${failure[quillmere,batch]:-}" ]; then
  batch_files=$((tool_outputs[quillmere] * input_count[batch]))
  batch_out_bytes=$(find "$work/out/quillmere-batch" -type f -name '*.xml' -printf '%s\n' | awk '{ s += $1 } END { print s }')
  mean_size=$((batch_out_bytes / batch_files))
  log "timing the batch against its floor ($batch_files files of $mean_size bytes; $runs runs)"
  tool_command quillmere batch "$work/out/q-over"
  mkdir -p "$work/out/q-over"
  "$work/run-once" "$limit" /dev/null "${cmd[@]}" >/dev/null
  mkdir -p "$work/floor-over"
  "$work/floor" "$work/floor-over" "$batch_files" "$mean_size" >/dev/null
  for ((run = 1; run <= runs; ++run)); do
    rm -rf "$work/floor-empty" && mkdir "$work/floor-empty"
    settle
    floor_times[empty]+="$("$work/floor" "$work/floor-empty" "$batch_files" "$mean_size") "
    settle
    floor_times[over]+="$("$work/floor" "$work/floor-over" "$batch_files" "$mean_size") "
    rm -rf "$work/out/q-empty" && mkdir "$work/out/q-empty"
    tool_command quillmere batch "$work/out/q-empty"
    settle
    result=$("$work/run-once" "$limit" "$work/log/q-empty.log" "${cmd[@]}")
    case "$result" in ok\ *) floor_times[q-empty]+="${result#ok } " ;; esac
    tool_command quillmere batch "$work/out/q-over"
    settle
    result=$("$work/run-once" "$limit" "$work/log/q-over.log" "${cmd[@]}")
    case "$result" in ok\ *) floor_times[q-over]+="${result#ok } " ;; esac
  done
  rm -rf "$work/floor-empty" "$work/floor-over" "$work/out/q-empty" "$work/out/q-over"
else
  floor_note="not measured (no C compiler, or quillmere-convert failed on the batch)"
fi

# The 30 MB input copied twice, each copy flushed to disk: what writing two outputs of
# its size durably costs at least.
log "timing two copies of the 30 MB SVG with fsync"
copy_times=""
for ((run = 1; run <= runs; ++run)); do
  rm -rf "$work/copies" && mkdir "$work/copies"
  settle
  result=$("$work/run-once" "$limit" /dev/null sh -c \
    'dd if="$1" of="$2/a" bs=1M conv=fsync status=none && dd if="$1" of="$2/b" bs=1M conv=fsync status=none' \
    sh "${input_path[mb30]}" "$work/copies")
  case "$result" in ok\ *) copy_times+="${result#ok } " ;; esac
done
rm -rf "$work/copies"
copy_median=$(echo "$copy_times" | median || true)
declare -A floor_med=()
for key in empty over q-empty q-over; do
  floor_med[$key]=$(echo "${floor_times[$key]:-}" | median || true)
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# --- report ----------------------------------------------------------------------
vd_java=$(java -version 2>&1 | head -n 1 || echo "no java")
echo
echo "quillmere vs svg2vectordrawable vs vd-tool, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $load_before before, $load_after after"
echo "quillmere-convert: $convert ($("$convert" --version 2>/dev/null | awk '{ print $2 }'), $built_from), --read $reading"
echo "svg2vectordrawable $s2v_version and vd-tool $vd_version (npm) in $tools_dir; node $(node --version 2>/dev/null || echo missing); $vd_java"
echo "Whole-process wall time, median of ${runs} runs (${short_runs} for the single icon), tools taking turns run by run;"
echo "ratio = that tool's median / quillmere-convert's (above 1: quillmere is faster). quillmere writes 3 files per SVG, the others 1."
echo
printf '%-24s %9s  %-18s  %-28s  %-28s\n' "Input" "Size" "quillmere-convert" "svg2vectordrawable (ratio)" "vd-tool (ratio)"
for key in "${inputs[@]}"; do
  cells=()
  for tool in "${tools[@]}"; do
    if [ -n "${failure[$tool,$key]:-}" ]; then
      cells+=("${failure[$tool,$key]}")
    elif [ "$tool" = quillmere ] || [ -z "${med[quillmere,$key]:-}" ]; then
      cells+=("$(format_seconds "${med[$tool,$key]}")")
    else
      cells+=("$(format_seconds "${med[$tool,$key]}") ($(awk -v a="${med[$tool,$key]}" -v b="${med[quillmere,$key]}" 'BEGIN { printf "%.1fx", a / b }'))")
    fi
  done
  printf '%-24s %9s  %-18s  %-28s  %-28s\n' "${input_label[$key]}" "$(format_bytes "${input_bytes[$key]}")" "${cells[@]}"
done
per_icon=()
for tool in "${tools[@]}"; do
  if [ -n "${med[$tool,batch]:-}" ]; then
    per_icon+=("${tool_label[$tool]} $(format_seconds "$(awk -v s="${med[$tool,batch]}" 'BEGIN { print s / 1400 }')")")
  fi
done
if [ ${#per_icon[@]} -gt 0 ]; then
  printf -v joined '%s; ' "${per_icon[@]}"
  echo "1,400 icons, time per icon: ${joined%; }"
fi

notes=0
for key in "${inputs[@]}"; do
  for tool in "${tools[@]}"; do
    if [ -n "${failure_note[$tool,$key]:-}" ]; then
      [ "$notes" -eq 1 ] || { echo; echo "Failures, last line of the tool's error output:"; notes=1; }
      echo "  ${tool_label[$tool]} on ${input_label[$key]}: ${failure_note[$tool,$key]}"
    fi
  done
done

echo
echo "Peak memory of quillmere-convert (maximum resident set, median of $runs runs):"
for key in mb3 mb30; do
  if [ -n "${peak_kb[$key]:-}" ]; then
    bytes=$(awk -v k="${peak_kb[$key]}" 'BEGIN { printf "%.0f", k * 1024 }')
    printf '  %-10s input %9s  peak %9s  peak / input %s\n' "${input_label[$key]}" "$(format_bytes "${input_bytes[$key]}")" \
      "$(format_bytes "$bytes")" "$(awk -v p="$bytes" -v i="${input_bytes[$key]}" 'BEGIN { printf "%.1fx", p / i }')"
  else
    echo "  ${input_label[$key]}: not measured (needs GNU time as /usr/bin/time, and a successful conversion)"
  fi
done

echo
echo "A pass of grep over the 30 MB SVG vs quillmere-convert's whole three-file conversion of it (medians):"
if [ -n "$grep_median" ] && [ -n "${med[quillmere,mb30]:-}" ]; then
  printf "  grep -c '<path' %s   quillmere-convert %s   ratio quillmere / grep %s\n" "$(format_seconds "$grep_median")" \
    "$(format_seconds "${med[quillmere,mb30]}")" "$(awk -v q="${med[quillmere,mb30]}" -v g="$grep_median" 'BEGIN { printf "%.1fx", q / g }')"
else
  echo "  not measured (grep or quillmere-convert did not complete)"
fi

echo
echo "The batch against its floor (medians of $runs, taking turns; floor: bench/floor.c, the same number of files of the same mean size, one syncfs):"
if [ -n "$floor_note" ]; then
  echo "  $floor_note"
else
  for key in empty over; do
    label=$([ "$key" = empty ] && echo "into an empty folder" || echo "over the previous run's files")
    printf '  %-30s quillmere-convert %s   floor %s   ratio %s\n' "$label" "$(format_seconds "${floor_med[q-$key]}")" \
      "$(format_seconds "${floor_med[$key]}")" "$(awk -v q="${floor_med[q-$key]}" -v f="${floor_med[$key]}" 'BEGIN { printf "%.2fx", q / f }')"
  done
fi

# ratio A B: A / B to two places, or "n/a" when either is missing.
ratio() { if [ -n "${1:-}" ] && [ -n "${2:-}" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; else echo "n/a"; fi; }
# verdict VALUE OP LIMIT: "met" or "NOT met" for VALUE compared with LIMIT.
verdict() { [ "$1" = n/a ] && { echo "not measured"; return; }; awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = op == ">=" ? v >= l : v <= l; print ok ? "met" : "NOT met" }'; }
peak30=""
[ -n "${peak_kb[mb30]:-}" ] && peak30=$(awk -v k="${peak_kb[mb30]}" 'BEGIN { print k * 1024 }')
icon_ratio=$(ratio "${med[s2v,icon]:-}" "${med[quillmere,icon]:-}")
empty_ratio=$(ratio "${floor_med[q-empty]:-}" "${floor_med[empty]:-}")
over_ratio=$(ratio "${floor_med[q-over]:-}" "${floor_med[over]:-}")
copy_ratio=$(ratio "${med[quillmere,mb30]:-}" "$copy_median")
memory_ratio=$(ratio "$peak30" "${input_bytes[mb30]}")
echo
echo "Goals:"
printf '  %-58s %8s  %s\n' "one icon per process, svg2vectordrawable / quillmere >= 50" "$icon_ratio" "$(verdict "$icon_ratio" ">=" 50)"
printf '  %-58s %8s  %s\n' "1,400 icons into an empty folder, quillmere / floor <= 1.5" "$empty_ratio" "$(verdict "$empty_ratio" "<=" 1.5)"
printf '  %-58s %8s  %s\n' "1,400 icons over earlier files, quillmere / floor <= 1.5" "$over_ratio" "$(verdict "$over_ratio" "<=" 1.5)"
printf '  %-58s %8s  %s\n' "30 MB SVG, quillmere / two copies with fsync <= 3 ($(format_seconds "${copy_median:-0}"))" "$copy_ratio" "$(verdict "$copy_ratio" "<=" 3)"
printf '  %-58s %8s  %s\n' "30 MB SVG, peak memory / input <= 2" "$memory_ratio" "$(verdict "$memory_ratio" "<=" 2)"
[ "$keep" -eq 0 ] || { echo; echo "Inputs and logs kept in $work"; }
