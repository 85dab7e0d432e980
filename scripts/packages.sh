# shellcheck shell=bash disable=SC2034  # sourced: the lists are used by scripts/setup.sh
# The Debian packages each command needs, read by scripts/setup.sh.

# The run command: build the app and run it sandboxed beside the reference
# studio server.
app_packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6 (Quick, Multimedia, Sensors) and the QML modules the views import
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev
  qt6-sensors-dev qt6-5compat-dev qt6-shadertools-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qt-labs-settings qml6-module-qt5compat-graphicaleffects
  qml6-module-qtmultimedia qml6-module-qtsensors qml6-module-qtcore
  # the file dialogs: importing a calibration, exporting a measurement
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  # the icon: drawn from its SVG in the window (Qt's SVG plugins), rendered to
  # the installed PNG at build time
  libqt6svg6 librsvg2-bin
  # the typefaces of the look: default, rounded and monospaced designs, symbols, emoji
  fonts-inter fonts-quicksand fonts-jetbrains-mono fonts-material-design-icons-iconfont
  fonts-noto-color-emoji
  # DNS-SD client, FFT, loudness metering (EBU R 128), capture of the system's playback
  libavahi-client-dev libkissfft-dev libebur128-dev libpulse-dev
  # WAV files of impulse responses
  libsndfile1-dev
  # the desktop's reduced-motion switch, read from the settings portal over D-Bus
  libqt6dbus6
  # asking the X server whether it offers direct rendering, before any OpenGL is loaded
  libxcb1-dev
  # the sandbox: a loopback-only namespace, and Xvfb when there is no display
  iproute2 util-linux xvfb xauth
  # the studio server: its HTTP library
  libmicrohttpd-dev
  # the reference studio server
  python3
)

# What the test command adds: test and benchmark frameworks, the fuzzers, the
# format check, the daemons the tests start privately, and the checks of the
# installed files.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev qml6-module-qttest
  # a compiler cache kept between builds, also of fresh clones (scripts/build.sh)
  ccache
  # LLVM's linker, for faster links (CMakeLists.txt)
  lld
  # the studio server's panel in a real browser: headless Chromium through ChromeDriver
  chromium chromium-driver python3-selenium
  # fuzzing (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # the layout check of the C++ files (.clang-format): clang-format 14
  clang-format
  # the test LAN: namespaces with their own bus and mDNS daemon, a host that drops packets
  avahi-daemon avahi-utils dbus nftables procps
  # a private sound server for the loopback tests, numpy for reference maths
  pulseaudio pulseaudio-utils python3-numpy
  # a private PipeWire daemon that loads the correction's drop-in: the daemon,
  # pw-dump, and the filter-chain module (libpipewire-0.3-modules)
  pipewire pipewire-bin libpipewire-0.3-modules
  # validation of the desktop entry and the AppStream metadata
  desktop-file-utils appstream
)
