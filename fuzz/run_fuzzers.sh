#!/bin/sh
# Runs every fuzz target at once for a while, each on its own corpus that
# starts from the seeds the engine's writers make.
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS] [OUT_DIR]
# BUILD_DIR is a build configured with -DCMAKE_CXX_COMPILER=clang++
# -DZUL_FUZZ=ON and built with `ninja fuzzers`. Corpora, logs and any input
# that crashed a target (crash-*, timeout-*, oom-*) go under OUT_DIR
# (default BUILD_DIR/fuzz-run); each log ends with the run's figures.
set -eu
build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS] [OUT_DIR]}
seconds=${2:-180}
out=${3:-$build/fuzz-run}
bin=$build/fuzz

mkdir -p "$out/seeds" "$out/artifacts"
"$bin/zul_fuzz_seeds" "$out/seeds"

# target, seed folder, longest input
set -- dbf_reader_fuzz:dbf:4096 ntx_reader_fuzz:ntx:16384 mem_reader_fuzz:mem:4096 \
       frm_reader_fuzz:frm:2048 key_decoder_fuzz:keys:64 snpp_session_fuzz:snpp:4096
pids=
for spec in "$@"; do
  target=${spec%%:*}; rest=${spec#*:}; seeds=${rest%%:*}; max_len=${rest#*:}
  mkdir -p "$out/corpus/$target"
  cp -n "$out/seeds/$seeds"/* "$out/corpus/$target/" 2>/dev/null || true
  "$bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" \
    >"$out/$target.log" 2>&1 &
  pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
for spec in "$@"; do
  target=${spec%%:*}
  echo "== $target"
  grep -E '^(#[0-9]+\s+DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
    "$out/$target.log" || true
  grep -E 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|broken promise' \
    "$out/$target.log" | head -3 || true
done
exit $status
