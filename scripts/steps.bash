# Sourced by ./run, ./test and every script they call, so that nothing stops
# without a word: whatever fails, the run ends with one line that names the
# step and says why.
#
#   step "building the Linux program"      names what the lines below do
#   fail "why"                             ends the run with that line
#   run_script scripts/other ARGS...       a script of ours, which names its
#                                          own failure (so nothing is added)
#
# A command that fails outside any explicit check ends the run through the
# ERR trap, with the command and its exit status as the reason.

set -Eeuo pipefail

current_step="starting"
failure_status=1   # wine-env ends with 125 when its own set-up fails, as env(1) does

step() {
  current_step=$1
  echo "== ${current_step}"
  [ -z "${QUORVEL_STEP_TIMES:-}" ] || printf '%s\t%s\n' "$(date +%s.%N)" "$current_step" >>"$QUORVEL_STEP_TIMES"
}

fail() {
  trap - ERR
  echo "${0##*/}: ${current_step} failed: $1" >&2
  exit "$failure_status"
}

trap 'fail "\"${BASH_COMMAND}\" ended with exit status $? (line ${LINENO})"' ERR

run_script() {
  local status=0
  "$@" || status=$?
  [ "$status" -eq 0 ] && return 0
  [ "$status" -gt 128 ] && fail "$1 was stopped by signal $((status - 128))"
  exit "$status"   # the script has said what failed
}

# configure_tree DIR [CMAKE ARGS...]: cmake's own messages stay on screen.
configure_tree() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || fail "cmake could not configure ${dir}/ (its messages are above)"
}

# The trees the scripts build are optimised as the Debian package is (-O2),
# without debug information, which would take a third of their compile time:
# a tree to debug in is made by hand (the sanitizer tree, a Debug build, has it).
optimised_release=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")

# configure_debian_tree DIR [CMAKE ARGS...]: a tree compiled as Debian
# compiles its packages, with all of Debian's hardening (dpkg-buildflags; CMake
# reads no CPPFLAGS, so they go in front of the C++ flags). The Linux trees of
# ./test and ./run and the package build are all made so and differ in nothing
# else they compile with, so the compiler cache compiles each file they share
# once. Without dpkg's own mapping of the build's paths (fixfilepath,
# fixdebugpath), which would tell the trees apart: cmake/CompilerCache.cmake
# maps them alike.
configure_debian_tree() {
  local dir=$1 cppflags cxxflags ldflags
  local -x DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" DEB_CXXFLAGS_MAINT_STRIP=-g
  shift
  cppflags=$(dpkg-buildflags --get CPPFLAGS) && cxxflags=$(dpkg-buildflags --get CXXFLAGS) &&
    ldflags=$(dpkg-buildflags --get LDFLAGS) || fail "dpkg-buildflags could not give Debian's build flags"
  configure_tree "$dir" "${optimised_release[@]}" "-DCMAKE_CXX_FLAGS=${cppflags} ${cxxflags}" \
    "-DCMAKE_EXE_LINKER_FLAGS=${ldflags}" "$@"
}

# build_tree DIR [TARGET...]: ninja's own messages stay on screen; the reason
# given is what it could not build.
build_tree() {
  local dir=$1 status=0
  shift
  local targets=() log="$dir/build-output.log"
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}" 2>&1 | tee "$log" || status=$?
  [ "$status" -eq 0 ] && return 0
  local failed
  failed=$(awk '/^FAILED: / && n++ < 3 { sub(/^FAILED: /, ""); sub(/ +$/, ""); printf "%s%s", (n > 1 ? ", " : ""), $0 }' "$log")
  fail "${failed:+could not build ${failed} }(ninja's and the compiler's messages are above)"
}

# run_tests DIR [CTEST ARGS...]: the reason given names the tests that failed.
run_tests() {
  local dir=$1 status=0
  shift
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"   # so that only this run's failures are named
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@" || status=$?
  [ "$status" -eq 0 ] && return 0
  fail "$(failed_tests "$dir" "$status")"
}

# failed_tests DIR STATUS: which tests of ctest's last run in DIR failed.
failed_tests() {
  local list="$1/Testing/Temporary/LastTestsFailed.log"
  [ -s "$list" ] || { echo "ctest ended with exit status $2 (its output is above)"; return; }
  awk -F: '{ sub(/^[^:]*:/, ""); if (NR <= 4) names = names (NR > 1 ? ", " : "") $0 }
           END { printf "%d test(s) failed: %s%s (their output is above)\n", NR, names,
                        (NR > 4 ? " and " NR - 4 " more" : "") }' "$list"
}

# The record of a whole run (./test): how long each step took, and how many
# compilations the compiler cache answered. The scripts the run calls write to
# it through the environment (QUORVEL_STEP_TIMES, and ccache's own stats log).
#   start_run_record      first thing in the run
#   report_run_record     last thing: the table of times and the cache's hit rate
start_run_record() {
  run_record=$(mktemp -d -t quorvel-run.XXXXXX)
  run_started=$(date +%s.%N)
  beside_pid=""
  trap end_run_record EXIT
  export QUORVEL_STEP_TIMES=$run_record/steps CCACHE_STATSLOG=$run_record/ccache-stats
}

end_run_record() {
  # Nothing of a failed run goes on after it: the script beside, and what it
  # started, are one process group.
  [ -z "$beside_pid" ] || kill -- "-$beside_pid" 2>/dev/null
  rm -rf "$run_record"
}

# run_beside SCRIPT ARGS...: starts a script of ours that needs one core and
# nothing else (the fuzzing) beside the steps that follow, which leave the
# second core mostly idle; its output is held back until wait_beside shows
# it, and its steps are timed apart.
run_beside() {
  set -m   # (a process group of its own)
  (
    status=0
    QUORVEL_STEP_TIMES=$run_record/steps-beside "$@" >"$run_record/beside.log" 2>&1 || status=$?
    printf '%s\t\n' "$(date +%s.%N)" >>"$run_record/steps-beside"   # when its last step ended
    exit "$status"
  ) &
  beside_pid=$!
  set +m
}

# wait_beside: waits for the script that run_beside started and shows its
# output; when it failed, the run ends as that script ended, with its last
# line naming the step.
wait_beside() {
  local status=0
  wait "$beside_pid" || status=$?
  beside_pid=""
  cat "$run_record/beside.log"
  [ "$status" -eq 0 ] && return 0
  current_step="the script run beside the others"
  [ "$status" -gt 128 ] && fail "it was stopped by signal $((status - 128))"
  exit "$status"
}

report_run_record() {
  local ended
  ended=$(date +%s.%N)
  printf '%s\t\n' "$ended" >>"$QUORVEL_STEP_TIMES"
  echo "== how long each step took"
  steps_table "$QUORVEL_STEP_TIMES"
  if [ -s "$run_record/steps-beside" ]; then
    echo "  beside those:"
    steps_table "$run_record/steps-beside"
  fi
  awk -v started="$run_started" -v ended="$ended" 'BEGIN {
    total = ended - started
    printf "%7.1f s  in all (%d min %02d s)\n", total, total / 60, total % 60 }'
  echo "== $(compiler_cache_hits)"
}

# steps_table FILE: each step of FILE (lines of start time and name, the last
# with no name for the end) with how long it took: steps follow one another,
# so each lasts until the next begins.
steps_table() {
  awk -F '\t' '
    NR > 1 { printf "%7.1f s  %s\n", $1 - begun, name }
    { begun = $1; name = $2 }' "$1"
}

# compiler_cache_hits: one line on what the compiler cache did in this run.
compiler_cache_hits() {
  if ! [ -s "$CCACHE_STATSLOG" ]; then
    echo "compiler cache: no compilation went through it in this run"
    return
  fi
  ccache --show-log-stats | awk '
    /^Cacheable calls:/ { cacheable = $3 }
    /^ *Hits:/ { hits = $2 }
    END {
      printf "compiler cache: %d of %d compilations were hits (%.1f%%)\n", hits, cacheable,
             cacheable ? 100 * hits / cacheable : 0
    }'
}
