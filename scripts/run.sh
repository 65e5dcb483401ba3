#!/usr/bin/env bash
# Installs what the window needs, builds the programs (no tests, benchmarks or fuzzers) and
# starts the window; arguments go to it, such as an SVG to open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
scripts/build.sh build -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF
exec build/bin/quillmere "$@"
