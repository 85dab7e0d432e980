#!/usr/bin/env bash
# shellcheck disable=SC2016  # the stubs' bodies expand when the stubs run
# Runs scripts/setup.sh in a temporary directory against stubs of apt-get,
# dpkg-query and the service tools, and checks what it asks of them. Its PATH
# holds nothing but the stubs and the few file tools it uses, so the real
# apt-get is out of its reach and any other system tool it calls fails here.
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
# shellcheck source=scripts/packages.sh
source "$scripts/packages.sh"
bash_path=$(command -v bash)

work=$(mktemp -d /tmp/vorn-setup-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tools"
for tool in chmod dirname rm; do ln -s "$(command -v "$tool")" "$work/tools/$tool"; done
policy=$work/policy-rc.d

stub() { # name, body (bash run with the caller's arguments)
  printf '#!%s\n%s\n' "$bash_path" "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# apt-get logs its command and packages, what a service start would be told
# at that moment, and for an install its flags and front end.
stub apt-get '
command= flags=() packages=()
while (($#)); do
  case $1 in
    -o) shift 2 ;;
    -*) flags+=("$1"); shift ;;
    *) if [[ -z $command ]]; then command=$1; else packages+=("$1"); fi; shift ;;
  esac
done
echo "apt-get $command ${packages[*]}" >>"$STUB_DIR/calls"
if [[ -x $VORN_POLICY_RC_D ]]; then "$VORN_POLICY_RC_D" avahi-daemon.service start; rule=$?; else rule=none; fi
echo "$command: policy $rule" >>"$STUB_DIR/policy"
if [[ $command == install ]]; then
  echo "${flags[*]}" >"$STUB_DIR/install-flags"
  echo "${DEBIAN_FRONTEND:-}" >"$STUB_DIR/install-frontend"
  exit "${STUB_INSTALL_STATUS:-0}"
fi'

# dpkg-query answers from a table of "package state" lines.
stub dpkg-query '
package=${!#}
echo "$package" >>"$STUB_DIR/queries"
while read -r name state; do
  if [[ $name == "$package" ]]; then printf "%s " "$state"; exit 0; fi
done <"$STUB_DIR/dpkg-states"
echo "dpkg-query: no packages found matching $package" >&2
exit 1'

for tool in systemctl service invoke-rc.d deb-systemd-invoke deb-systemd-helper update-rc.d; do
  stub "$tool" "echo \"$tool \$*\" >>\"\$STUB_DIR/calls\""
done

failures=0
expect() { # description, command...
  "${@:2}" || { echo "FAIL [$case_name] $1" >&2; failures=$((failures + 1)); }
}
same() { [[ $1 == "$2" ]]; }
contains() { [[ " $1 " == *" $2 "* ]]; }
lacks() { ! contains "$@"; }

# Runs setup.sh with the given "package state" lines and arguments (apt-get
# install exits with $STUB_INSTALL_STATUS, 0 unless set); leaves its exit
# status and output in $status and $output. No run may ever reach a service tool.
run_setup() { # dpkg-states, setup arguments...
  rm -f "$work"/{calls,policy,queries,install-flags,install-frontend}
  touch "$work/calls" "$work/policy" "$work/queries"
  printf '%s\n' "$1" >"$work/dpkg-states"
  status=0
  output=$(env -i PATH="$work/bin:$work/tools" STUB_DIR="$work" VORN_POLICY_RC_D="$policy" \
             STUB_INSTALL_STATUS="${STUB_INSTALL_STATUS:-0}" "$bash_path" "$scripts/setup.sh" "${@:2}" 2>&1) || status=$?
  expect "no service tool is called" same "$(grep -v '^apt-get ' "$work/calls")" ""
}
installed_as() { # state, packages...: their "package state" lines
  printf "%s $1\n" "${@:2}"
}
installed_by_apt() { sed -n 's/^apt-get install //p' "$work/calls"; }

# Each mode, on a machine with none of the packages: the lists are updated,
# then its whole list is installed in one apt run, visibly and unattended.
all_packages=("${app_packages[@]}" "${test_packages[@]}")
declare -A installs
for mode in app test; do
  case_name="nothing installed, $mode"
  if [[ $mode == app ]]; then expected=("${app_packages[@]}"); else expected=("${all_packages[@]}"); fi
  run_setup "" "$mode"
  expect "exits 0 (output: $output)" same "$status" 0
  expect "updates, then installs the list" same "$(cat "$work/calls")" \
    "$(printf 'apt-get update \napt-get install %s' "${expected[*]}")"
  expect "asks dpkg-query about every package" same "$(cat "$work/queries")" "$(printf '%s\n' "${expected[@]}")"
  expect "names what it installs" grep -qF "installing ${#expected[@]} packages: ${expected[*]}" <<<"$output"
  flags=$(cat "$work/install-flags")
  expect "installs unattended" contains "$flags" -y
  expect "installs without recommends" contains "$flags" --no-install-recommends
  for quiet in -q -qq --quiet; do expect "lets apt show its progress ($quiet)" lacks "$flags" "$quiet"; done
  expect "never asks questions" same "$(cat "$work/install-frontend")" noninteractive
  expect "lifts its service rule" test ! -e "$policy"
  installs[$mode]=$(installed_by_apt)
done

# Where the packages that matter go: the app's build and sandbox in both
# lists; frameworks, fuzzers and every daemon only in the test list.
case_name="package lists"
placements=(
  # package             app  test
  "cmake                yes  yes"
  "ninja-build          yes  yes"
  "qt6-base-dev         yes  yes"
  "libavahi-client-dev  yes  yes"
  "libpulse-dev         yes  yes"
  "xvfb                 yes  yes"
  "util-linux           yes  yes"
  "python3              yes  yes"
  "libgtest-dev         no   yes"
  "libbenchmark-dev     no   yes"
  "qml6-module-qttest   no   yes"
  "clang                no   yes"
  "clang-format         no   yes"
  "avahi-daemon         no   yes"
  "dbus                 no   yes"
  "pulseaudio           no   yes"
  "python3-numpy        no   yes"
  "appstream            no   yes"
)
placed() { # package, mode, yes|no
  if [[ $3 == yes ]]; then
    expect "$2 installs $1" contains "${installs[$2]}" "$1"
  else
    expect "$2 leaves out $1" lacks "${installs[$2]}" "$1"
  fi
}
for row in "${placements[@]}"; do
  read -r package in_app in_test <<<"$row"
  placed "$package" app "$in_app"
  placed "$package" test "$in_test"
done

# Packages already installed are skipped; a package removed with its
# configuration kept counts as missing; nothing at all runs when none is.
without() { # exclusions (space-separated), packages...
  local excluded=" $1 " kept=() package
  for package in "${@:2}"; do [[ $excluded == *" $package "* ]] || kept+=("$package"); done
  echo "${kept[*]}"
}
skip_cases=(
  # case | dpkg states | mode | what apt installs ("": apt does not run)
  "two installed|$(installed_as installed cmake libgtest-dev)|test|$(without "cmake libgtest-dev" "${all_packages[@]}")"
  "app removed, configuration kept|$(installed_as config-files "${app_packages[@]}")|app|${app_packages[*]}"
  "app installed|$(installed_as installed "${app_packages[@]}")|test|${test_packages[*]}"
  "app installed|$(installed_as installed "${app_packages[@]}")|app|"
  "all installed|$(installed_as installed "${all_packages[@]}")|test|"
)
for row in "${skip_cases[@]}"; do
  IFS='|' read -r -d '' description states mode missing < <(printf '%s\0' "$row")
  case_name="$description, $mode"
  run_setup "$states" "$mode"
  expect "exits 0 (output: $output)" same "$status" 0
  if [[ -n $missing ]]; then
    expect "installs only what is missing" same "$(installed_by_apt)" "$missing"
  else
    expect "runs no apt-get" same "$(cat "$work/calls")" ""
    expect "consulted dpkg-query" test -s "$work/queries"
    expect "adds no service rule" test ! -e "$policy"
  fi
done

# Service starts: denied by a rule of setup's own only while apt installs,
# lifted afterwards, also when the install fails; an administrator's rule (a
# file, or a link even to nothing) is left exactly as it was.
prepare_none() { :; }
prepare_file() { printf '#!/bin/sh\n# allow everything\nexit 0\n' >"$policy" && chmod 700 "$policy"; }
prepare_link() { prepare_file && mv "$policy" "$work/admin-rule" && ln -s "$work/admin-rule" "$policy"; }
prepare_dangling() { ln -s "$work/no-such-rule" "$policy"; }
snapshot() { # what a later run must leave unchanged
  if [[ -L $policy ]]; then echo "link to $(readlink "$policy")"; fi
  if [[ -e $policy ]]; then stat -L -c '%a' "$policy" && sha256sum <"$policy"; fi
  if [[ ! -e $policy && ! -L $policy ]]; then echo absent; fi
}
policy_cases=(
  # rule      install's  rule seen at:     setup
  # before    status     update  install
  "none       0          none    101       ok"
  "none       100        none    101       fails"
  "file       0          0       0         ok"
  "link       0          0       0         ok"
  "dangling   0          none    none      ok"
)
for row in "${policy_cases[@]}"; do
  read -r before install_status rule_at_update rule_at_install outcome <<<"$row"
  case_name="service rule: $before before, install status $install_status"
  rm -f "$policy" "$work/admin-rule"
  "prepare_$before"
  was=$(snapshot)
  STUB_INSTALL_STATUS=$install_status run_setup "" app
  if [[ $outcome == fails ]]; then
    expect "fails with the install" test "$status" -ne 0
  else
    expect "exits 0 (output: $output)" same "$status" 0
  fi
  expect "updates with rule $rule_at_update" same "$(sed -n 's/^update: policy //p' "$work/policy")" "$rule_at_update"
  expect "installs with rule $rule_at_install" same "$(sed -n 's/^install: policy //p' "$work/policy")" "$rule_at_install"
  expect "leaves the rule as it was" same "$(snapshot)" "$was"
done

# Anything but a mode is refused before any package is looked at.
for arguments in "" "all" "app test"; do
  case_name="arguments '$arguments'"
  read -r -a words <<<"$arguments"
  run_setup "" "${words[@]}"
  expect "exits 2" same "$status" 2
  expect "runs nothing" same "$(cat "$work/calls" "$work/queries")" ""
done

if ((failures)); then
  echo "setup_test: $failures failed checks" >&2
  exit 1
fi
echo "setup_test: passed"
