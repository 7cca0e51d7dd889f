#!/bin/sh
# Runs a test program in a Wine prefix of its own in which the port driver is installed as a
# kernel service. A driver service loads when the prefix starts, so the prefix is restarted after
# the driver is put in place, and its server is ended when the test is done.
# usage: with_driver.sh BUILD_DIR TEST_PROGRAM [ARGUMENTS...]
set -eu
build=$1
shift
export WINEPREFIX="$build/wine-chandrv" WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="Z:$(printf '%s' "$build/bin" | sed 's|/|\\|g')"

if [ ! -f "$WINEPREFIX/.suite-ready" ]; then
  rm -rf "$WINEPREFIX"
  DISPLAY= wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  touch "$WINEPREFIX/.suite-ready"
fi
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -k 2>/dev/null || true
wineserver -w
cp "$build/bin/chandrv.sys" "$WINEPREFIX/drive_c/windows/system32/drivers/chandrv.sys"
if ! wine sc query chandrv >/dev/null 2>&1; then
  wine sc create chandrv type= kernel start= auto binpath= 'C:\windows\system32\drivers\chandrv.sys' >/dev/null
fi
wineserver -k 2>/dev/null || true
wineserver -w
wine "$@"
