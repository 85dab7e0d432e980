#!/usr/bin/env bash
# Installs the Debian packages a command needs (lists in scripts/packages.sh),
# skipping those already installed:
#   bash scripts/setup.sh app    what the app needs to build and run
#   bash scripts/setup.sh test   that, and what the tests, benchmarks and fuzzers add
# It never stops, disables, masks or reconfigures a system service. While apt
# installs, package scripts may not start services (Debian's policy-rc.d):
# a daemon it brings, such as avahi-daemon, would speak on the machine's real
# network; the tests start their own, privately, in network namespaces.
set -euo pipefail
# shellcheck source=scripts/packages.sh
source "$(dirname "$0")/packages.sh"

mode=$*
case $mode in
  app) wanted=("${app_packages[@]}") ;;
  test) wanted=("${app_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/setup.sh app|test" >&2; exit 2 ;;
esac

installed() { # package
  local state
  for state in $(dpkg-query -W -f='${db:Status-Status} ' "$1" 2>/dev/null); do
    [[ $state == installed ]] && return 0
  done
  return 1
}

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  echo "setup: every package for '$mode' is installed"
  exit 0
fi

# Only a rule this run adds is lifted, also on failure or interruption: one
# that was there already belongs to the administrator and stays exactly as it
# is. (VORN_POLICY_RC_D moves the rule, for the script's own test.)
policy=${VORN_POLICY_RC_D:-/usr/sbin/policy-rc.d}
added_policy=
lift_denial() {
  if [[ -n $added_policy ]]; then rm -f "$policy"; fi
}
trap lift_denial EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export DEBIAN_FRONTEND=noninteractive
echo "setup: updating the package lists"
apt-get -o DPkg::Lock::Timeout=600 update -qq
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
if [[ ! -e $policy && ! -L $policy ]]; then
  added_policy=1
  printf '#!/bin/sh\n# VORN setup: no service starts while it installs packages.\nexit 101\n' >"$policy"
  chmod 755 "$policy"
fi
apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
