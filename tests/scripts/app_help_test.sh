#!/usr/bin/env bash
# The run command's options: `rwa_app --help` lists every option the command line knows
# (the table in app/CommandLine.cpp) and every demo road, each with a line of its own; an
# option it does not know ends the start at once with a message and a non-zero status.
# Usage: app_help_test.sh PATH_TO_RWA_APP PATH_TO_COMMANDLINE_CPP
set -uo pipefail
app="$1"
source_file="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
run() { env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory RWA_DATA_DIR="$work/data" timeout 60 "$app" "$@" </dev/null; }

run --help >"$work/help" 2>"$work/help.err"; rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: --help ended with $rc: $(cat "$work/help.err")"; fails=1; }

# Every option of the table, as "--name" at the start of a line of the option list, with its description.
mapfile -t options < <(sed -n '/^constexpr OptionLine k\(Qt\)\?Options\[\] = {/,/^};/p' "$source_file" |
  grep -oE '^ *\{"[a-z-]+"' | grep -oE '[a-z-]+')
[ "${#options[@]}" -ge 12 ] || { echo "FAIL: read only ${#options[@]} options from $source_file"; fails=1; }
for option in "${options[@]}" help; do
  if ! grep -qE "^ +(-[a-z?], )*--$option( <[^>]*>)*( <[^>]*>)? +[^ ]" "$work/help"; then
    echo "FAIL: --help does not list --$option with its line"; fails=1
  fi
done
# Every option the README and the tools give the app is among them.
root=$(dirname "$source_file")/..
for used in $(grep -rhoE 'rwa_app( +-[-a-z]+)+' "$root/README.md" "$root/tools" "$root/tests/scripts" 2>/dev/null |
              grep -oE ' --?[a-z][-a-z]*' | sort -u); do
  grep -qE "^ +(-[a-z?], )*${used# }( |$)" "$work/help" || { echo "FAIL: --help does not list ${used# } (used by the README or a script)"; fails=1; }
done
# Every road, with its description.
mapfile -t roads < <(run --roads 2>/dev/null | awk 'NF {print $1}')
[ "${#roads[@]}" -ge 3 ] || { echo "FAIL: --roads lists ${#roads[@]} roads"; fails=1; }
for road in "${roads[@]}"; do
  grep -qE "^ +$road +[^ ]" "$work/help" || { echo "FAIL: --help does not list the road $road"; fails=1; }
done

# Unknown options and missing values are refused, saying so, before anything starts.
refused() { # WHAT ARGS...
  local what="$1"; shift
  run "$@" >"$work/out" 2>"$work/err"; local rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || ! grep -q -- "$what" "$work/err" || ! grep -q -- "--help" "$work/err"; then
    echo "FAIL: $* should be refused with \"$what\" (exit $rc): $(cat "$work/err")"; fails=1
  fi
}
refused "Unknown option 'no-such-option'" --no-such-option
refused "Unknown option 'x'" -x
refused "Missing value after '--road'" --road
refused "--review needs approve or reject and a member id" --review approve
refused "unexpected argument \"stray\"" stray

[ "$fails" -eq 0 ] && echo "--help lists ${#options[@]} options and ${#roads[@]} roads; unknown options are refused"
exit "$fails"
