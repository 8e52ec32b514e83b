#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz/ and runs each for a
# bounded time against the committed seeds. Exits non-zero on any finding
# (crash, sanitizer report, failed check, timeout, out-of-memory), which is
# kept in the build folder's findings/.
#
# Environment, for longer campaigns:
#   GLYPHMINT_FUZZ_BUDGET seconds of fuzzing for all harnesses together,
#                         shared out evenly (as CI runs it)
#   GLYPHMINT_FUZZ_TIME   seconds per harness (default 60, or the budget's
#                         share)
#   GLYPHMINT_FUZZ_JOBS   fuzzing processes per harness (default 1; more than
#                         one runs libFuzzer's fork mode)
#   GLYPHMINT_FUZZ_ONLY   space-separated harness names to run (default all,
#                         one for every fuzz/<name>_fuzzer.cpp)
#   GLYPHMINT_FUZZ_PARALLEL  harnesses fuzzed at the same time (default 1)
#   GLYPHMINT_FUZZ_BUILD  build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

# Every fuzz/<name>_fuzzer.cpp is a harness.
all_harnesses() {
    local source
    for source in fuzz/*_fuzzer.cpp; do
        source=${source#fuzz/}
        printf '%s ' "${source%_fuzzer.cpp}"
    done
}
HARNESSES=${GLYPHMINT_FUZZ_ONLY:-$(all_harnesses)}
JOBS=${GLYPHMINT_FUZZ_JOBS:-1}
PARALLEL=${GLYPHMINT_FUZZ_PARALLEL:-1}
if [ -n "${GLYPHMINT_FUZZ_TIME:-}" ]; then
    TIME=$GLYPHMINT_FUZZ_TIME
elif [ -n "${GLYPHMINT_FUZZ_BUDGET:-}" ]; then
    # The harnesses run PARALLEL at a time, so each round of them takes one
    # harness's time out of the budget.
    count=$(wc -w <<<"$HARNESSES")
    rounds=$(((count + PARALLEL - 1) / PARALLEL))
    TIME=$((GLYPHMINT_FUZZ_BUDGET / rounds))
    [ "$TIME" -ge 10 ] || TIME=10
    echo "== fuzz: a budget of ${GLYPHMINT_FUZZ_BUDGET}s: $count harnesses, $PARALLEL at a time, ${TIME}s each"
else
    TIME=60
fi
BUILD=${GLYPHMINT_FUZZ_BUILD:-build-fuzz}
FINDINGS=$BUILD/findings
SCRATCH=fuzz/corpus-scratch

have_libfuzzer() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1
    local status=$?
    rm -rf "$probe"
    return $status
}

if ! have_libfuzzer; then
    bash tools/ensure-packages.sh clang libclang-rt-14-dev
    have_libfuzzer || { echo "fuzz: clang++ cannot link -fsanitize=fuzzer" >&2; exit 1; }
fi

echo "== building the fuzz harnesses in $BUILD"
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then
    GENERATOR=(-G Ninja)
fi
CXX=clang++ cmake -S . -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLYPHMINT_FUZZ=ON -DBUILD_TESTING=OFF -DGLYPHMINT_WERROR=ON >/dev/null
cmake --build "$BUILD" --parallel "${GLYPHMINT_JOBS:-$(nproc)}"

rm -rf "$FINDINGS"
mkdir -p "$FINDINGS"

# Fuzzes one harness; its exit status goes to <build>/<harness>.status.
run_harness() {
    local harness=$1
    mkdir -p "$SCRATCH/$harness"
    # An input counts as a hang only after two minutes: on a loaded machine a
    # slow but finite run under the sanitizers must not end the campaign. The
    # time an input may take is bounded by tests of its own, not by this.
    local options=(-max_total_time="$TIME" -rss_limit_mb=2048 -timeout=120 -close_fd_mask=2
                   -print_final_stats=1 -artifact_prefix="$FINDINGS/$harness-")
    case $harness in
        text_reader) options+=(-dict=fuzz/text_font.dict -max_len=8192) ;;
        scanners) options+=(-dict=fuzz/text_font.dict) ;;
        bdf_reader) options+=(-dict=fuzz/bdf.dict -max_len=16384) ;;
        psf_reader | freetype_reader) options+=(-max_len=16384) ;;
    esac
    if [ "$JOBS" -gt 1 ]; then
        options+=(-fork="$JOBS")
    fi
    # The scratch folder comes first: libFuzzer adds new inputs to the first
    # folder only, so the committed seeds stay as they are.
    local status=0
    "$BUILD/fuzz/fuzz_$harness" "${options[@]}" "$SCRATCH/$harness" \
        "fuzz/corpus/$harness" >"$BUILD/$harness.log" 2>&1 || status=$?
    echo "$status" >"$BUILD/$harness.status"
}

failed=()
# Prints how a finished harness did and records it if it found anything.
report() {
    local harness=$1 log=$BUILD/$1.log status
    status=$(cat "$BUILD/$harness.status" 2>/dev/null || echo "none")
    echo "== $harness: $(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    if [ "$status" != 0 ] || compgen -G "$FINDINGS/$harness-*" >/dev/null; then
        echo "fuzz: $harness FAILED (status $status); log $log, inputs in $FINDINGS" >&2
        grep -E 'ERROR|SUMMARY|glyphmint fuzz finding|runtime error' "$log" | head -n 20 >&2 || true
        failed+=("$harness")
    fi
}

running=()
for harness in $HARNESSES; do
    rm -f "$BUILD/$harness.status"
    echo "== fuzzing $harness for ${TIME}s with $JOBS process(es)"
    run_harness "$harness" &
    running+=("$harness")
    if [ ${#running[@]} -ge "$PARALLEL" ]; then
        wait
        for done_harness in "${running[@]}"; do report "$done_harness"; done
        running=()
    fi
done
wait
for done_harness in "${running[@]}"; do report "$done_harness"; done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "== fuzz: no findings"
