#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a set time, one after the
# other, and sums up what each did.
#   host/tests/fuzz/run.sh <build folder> [seconds per target] [target ...]
# Under <build folder>/fuzz-runs/: corpus/<target>/ (the working corpus,
# grown from the seeds and kept between runs), crashes/<target>/ (inputs that
# failed; add each to the seed corpus as regression-<what> once mended) and
# logs/<target>.log. Exits non-zero when a target failed.
set -uo pipefail
cd "$(dirname "$0")/../../.."
build_dir=${1:?build folder}
seconds=${2:-180}
shift $(($# > 1 ? 2 : 1))
seeds=host/tests/fuzz/corpus
runs="$build_dir/fuzz-runs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$seeds"/*/; do targets+=("$(basename "$dir")"); done
fi

failed=()
summary=()
for target in "${targets[@]}"; do
  program="$build_dir/host/tests/fuzz/fuzz_$target"
  [ -x "$program" ] || { echo "fuzz: $program is missing (make fuzz builds it)" >&2; exit 1; }
  mkdir -p "$runs/corpus/$target" "$runs/crashes/$target" "$runs/logs"
  log="$runs/logs/$target.log"
  echo "==> $target: ${seconds}s"
  # The first folder receives new inputs; the seeds are only read.
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$runs/crashes/$target/" "$runs/corpus/$target" "$seeds/$target" \
    >"$log" 2>&1
  status=$?
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' <<<"$done_line" | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' <<<"$done_line" | grep -oE '[0-9]+')
  corp=$(grep -oE 'corp: [0-9]+' <<<"$done_line" | grep -oE '[0-9]+')
  if [ $status -ne 0 ]; then
    failed+=("$target")
    echo "<== $target: FAILED (exit $status), see $log and $runs/crashes/$target/"
    grep -m3 -E 'ERROR: |property failed|runtime error' "$log" | sed 's/^/    /'
  else
    echo "<== $target: ${execs:-?} executions, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
  fi
  summary+=("$(printf '%-18s %12s %8s %8s %8s %s' "$target" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "${corp:-?}" "$([ $status -eq 0 ] && echo ok || echo FAILED)")")
done

echo
printf '%-18s %12s %8s %8s %8s %s\n' target executions cov ft corpus result
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed targets: ${failed[*]}"
  exit 1
fi
