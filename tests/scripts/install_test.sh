#!/usr/bin/env bash
# Installs a build tree into a staging prefix and checks what lands there:
# exactly the command, the desktop entry, both icons, the AppStream metadata,
# the studio server and its systemd user unit; the entry and the metadata
# pass their validators and name the installed command, icon and version; the
# unit starts the installed server; both commands tell their version, run in
# a loopback-only namespace and without a display.
#   bash install_test.sh CMAKE BUILD_DIR APP_ID VERSION
set -euo pipefail
cmake=$1 build=$2 id=$3 version=$4
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "install_test: $tool is missing (bash scripts/setup.sh test installs it)" >&2
    exit 1
  fi
done

# The install writes its manifest into the build tree: one that a real
# install left there is put back afterwards.
stage=$(mktemp -d /tmp/vorn-install-test.XXXXXX)
manifest=$build/install_manifest.txt
if [[ -e $manifest ]]; then cp -p "$manifest" "$stage/kept-manifest"; fi
restore() {
  if [[ -e $stage/kept-manifest ]]; then mv "$stage/kept-manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$stage"
}
trap restore EXIT

prefix=$stage/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failures=0
expect() { # description, command...
  "${@:2}" || { echo "FAIL $1" >&2; failures=$((failures + 1)); }
}
same() { [[ $1 == "$2" ]]; }
# The signature and the IHDR width and height of a PNG file, as numbers.
png_header() {
  local bytes
  read -r -a bytes < <(od -An -v -tu1 -N24 "$1" | tr '\n' ' ')
  echo "${bytes[*]:0:8} $((bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19]))" \
       "$((bytes[20] << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23]))"
}

app=$prefix/bin/vorn-studio
desktop=$prefix/share/applications/$id.desktop
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
png=$prefix/share/icons/hicolor/256x256/apps/$id.png
metainfo=$prefix/share/metainfo/$id.metainfo.xml
server=$prefix/bin/vorn-studio-server
unit=$prefix/share/systemd/user/vorn-studio-server.service

expect "installs exactly the command, the entry, both icons, the metadata, the server and its unit" \
  same "$(sort "$manifest")" "$(printf '%s\n' "$app" "$desktop" "$svg" "$png" "$metainfo" "$server" "$unit" | sort)"
expect "the command is executable" test -x "$app"
expect "the scalable icon is an SVG" grep -q '<svg ' "$svg"
expect "the 256 px icon is a 256 × 256 PNG" same "$(png_header "$png")" "137 80 78 71 13 10 26 10 256 256"

expect "desktop-file-validate has nothing to say" same "$(desktop-file-validate "$desktop" 2>&1)" ""
expect "the entry runs the installed command" grep -qx 'Exec=vorn-studio' "$desktop"
expect "the entry shows the installed icon" grep -qx "Icon=$id" "$desktop"
expect "appstreamcli validate passes" appstreamcli validate --no-net "$metainfo"
expect "appstreamcli validate-tree passes" appstreamcli validate-tree --no-net "$prefix"
expect "the metadata launches the installed entry" \
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
expect "the metadata's release is this version" grep -qF "<release version=\"$version\"" "$metainfo"

reported=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash "$scripts/loopback-only.sh" "$app" --version) ||
  reported="exit status $?"
expect "the installed command tells its version" same "$reported" "VORN Studio $version"

expect "the user unit starts the installed server" grep -qx "ExecStart=$server" "$unit"
reported=$(bash "$scripts/loopback-only.sh" "$server" --version) || reported="exit status $?"
expect "the installed server tells its version" same "$reported" "vorn-studio-server $version"

if ((failures)); then
  echo "install_test: $failures failed checks" >&2
  exit 1
fi
echo "install_test: passed"
