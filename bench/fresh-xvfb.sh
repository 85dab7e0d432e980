#!/usr/bin/env bash
# Inside a sandbox: starts an X server of its own whose screen is the file
# FBDIR/Xvfb_screen0, then runs the command on it, as sandboxed.sh would (xcb,
# frames paced by a 16 ms timer). The first line on standard output is the
# wall clock in seconds just before the command's exec, so that a watcher of
# the screen file can time the command alone, without the X server's start.
#   bash fresh-xvfb.sh FBDIR COMMAND...
set -euo pipefail
fbdir=$1
shift
Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$fbdir" -nolisten tcp 3>"$fbdir/display" 2>/dev/null &
until [[ -s $fbdir/display ]]; do sleep 0.01; done
export DISPLAY=:$(<"$fbdir/display") QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic QT_QPA_UPDATE_IDLE_TIME=16
echo "${EPOCHREALTIME/,/.}"
exec "$@"
