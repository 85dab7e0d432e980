#!/usr/bin/env bash
# Installs every system package the build, the app and the tests need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # Qt 6 (Quick, Multimedia, Sensors) and the QML modules the views import
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev
  qt6-sensors-dev qt6-5compat-dev qt6-shadertools-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qt-labs-settings qml6-module-qt5compat-graphicaleffects
  qml6-module-qtmultimedia qml6-module-qtsensors qml6-module-qtcore
  # headless display for the run command and screenshot tests
  xvfb xauth fonts-noto-color-emoji
  # the typefaces of the look: default, rounded and monospaced designs, symbols
  fonts-inter fonts-quicksand fonts-jetbrains-mono fonts-material-design-icons-iconfont
  # network namespaces for the sandboxed run and the network tests
  iproute2 util-linux
  # DNS-SD: the client library, and daemons for the test LAN
  libavahi-client-dev avahi-daemon avahi-utils dbus nftables
  # the reference studio server
  python3
  # audio: FFT, a private sound server for the loopback tests, numpy for reference maths
  libkissfft-dev pulseaudio pulseaudio-utils python3-numpy
  # loudness metering (EBU R 128 / ITU-R BS.1770)
  libebur128-dev
  # capture of the system's own playback (the monitor of the default output)
  libpulse-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# avahi-daemon is installed for the test LAN only: it must never run on the
# machine's own interfaces, where it would announce the machine and answer
# multicast. Keep package scripts from starting services during the install,
# and keep systemd from starting the daemon later.
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  policy=/usr/sbin/policy-rc.d
  added_policy=
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod +x "$policy" && added_policy=1
  fi
  trap '[[ -n $added_policy ]] && rm -f "$policy"' EXIT
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ -d /run/systemd/system ]]; then
  systemctl disable --now avahi-daemon.socket avahi-daemon.service >/dev/null 2>&1 || true
  systemctl mask avahi-daemon.service avahi-daemon.socket >/dev/null 2>&1 || true
fi
