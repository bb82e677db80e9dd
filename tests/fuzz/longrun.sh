#!/usr/bin/env bash
# A long fuzz run of every target after a build with the fuzz targets (clang present):
#   tests/fuzz/longrun.sh [EXECUTIONS per target, default 1000000] [TARGET...]
# Corpus and findings stay in build/fuzz/long/<target>/; a crash, hang or sanitizer report
# stops that target with its input saved there (crash-*, timeout-*, oom-*).
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fuzz="$root/build/fuzz"
runs="${1:-1000000}"
shift || true
targets=("${@:-tablefile loadimage csv archive}")
[ -x "$root/build/bin/vorpex-fuzz-seeds" ] || { echo "build first (scripts/build.sh, with clang installed)" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$root/build/bin/vorpex-fuzz-seeds" "$fuzz/seeds" >/dev/null || exit 1
status=0
for target in ${targets[*]}; do
    dir="$fuzz/long/$target"
    mkdir -p "$dir/corpus"
    ( cd "$dir" && QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=1:max_malloc_fill_size=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$fuzz/bin/fuzz_$target" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -print_final_stats=1 corpus "$fuzz/seeds/$target" >"$dir/log.txt" 2>&1 )
    rc=$?
    echo "$target: exit $rc, $(grep -E 'stat::number_of_executed_units' "$dir/log.txt" | tail -1), $(grep -E '^Done' "$dir/log.txt" | tail -1)"
    [ $rc -eq 0 ] || status=1
done
exit $status
