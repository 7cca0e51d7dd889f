# Shared by scripts/run, scripts/test and scripts/bench: install what is missing, build what is
# stale, make the Wine prefix. Sourced, never run.
set -euo pipefail

SUITE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUITE_BUILD=$SUITE_ROOT/build
SUITE_BIN=$SUITE_BUILD/bin
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

say() { printf '%s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages of scripts/packages.txt that are not installed yet, saying which.
suite_packages() {
  local wanted installed missing=() pkg
  mapfile -t wanted < <(grep -v '^\s*#' "$SUITE_ROOT/scripts/packages.txt" | grep -v '^\s*$')
  # Each installed package by its plain name (native or architecture-free) and as name:arch.
  installed=$(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
              awk -v native="$(dpkg --print-architecture)" '$3 == "installed" {
                  print $1 ":" $2; if ($2 == native || $2 == "all") print $1 }' || true)
  for pkg in "${wanted[@]}"; do
    grep -qxF -- "$pkg" <<<"$installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -q >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# Configures on first use and builds what is stale (Ninja does nothing in well under a second).
suite_build() {
  if [ ! -f "$SUITE_BUILD/build.ninja" ]; then
    cmake --preset windows -S "$SUITE_ROOT" >&2
  fi
  cmake --build "$SUITE_BUILD" >&2
}

suite_build_native() {
  if [ ! -f "$SUITE_BUILD/native/build.ninja" ]; then
    cmake --preset native -S "$SUITE_ROOT" >&2
  fi
  cmake --build "$SUITE_BUILD/native" >&2
}

# Windows path of a Unix path, for Wine's Z: drive.
winpath() {
  local p=$1
  case "$p" in /*) ;; *) p=$PWD/$p ;; esac
  p=$(realpath -m "$p")
  printf 'Z:%s' "${p//\//\\}"
}

# Makes a 32-bit prefix once (about 12 s); later calls only check its marker.
suite_prefix() {
  local prefix=$1
  export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  if [ ! -f "$prefix/.suite-ready" ]; then
    say "making the Wine prefix $prefix"
    rm -rf "$prefix"
    DISPLAY= wineboot -i >/dev/null 2>&1
    # A crash prints its backtrace instead of waiting for a click in a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.suite-ready"
  fi
  # Caption buttons, menu checks and scroll arrows are glyphs of the Marlett font; Wine's own copy
  # is not found outside the prefix, and without it those glyphs show as letters.
  local fonts=$prefix/drive_c/windows/Fonts
  if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  export WINEPATH="$(winpath "$SUITE_BIN")"
}

# Programs reach the Burnwell stand-in through COM: it is registered when its ProgID is missing or
# its class names another program than this build's.
suite_register_burnwell() {
  local program=$SUITE_BIN/burnwell.exe registered
  [ -f "$program" ] || return 0
  registered=$(wine reg query 'HKCR\CLSID\{E3144FAA-951E-4F2A-A623-09B4AFEEAD6A}\LocalServer32' /ve 2>/dev/null | tr -d '\r' || true)
  if [[ $registered == *"$(winpath "$program")"* ]] &&
     wine reg query 'HKCR\Burnwell.Document.1\CLSID' /ve >/dev/null 2>&1; then
    return 0
  fi
  wine "$program" /RegServer >/dev/null 2>&1 || say "could not register the Burnwell stand-in"
}

# Prints the known names of a list file (programs.txt, components.txt) and fails.
suite_unknown() {
  local what=$1 name=$2 list=$3
  say "unknown $what '$name'; known ${what}s:"
  sed 's/^/  /' "$list" >&2
  exit 2
}

# A private display, sound server and Wine prefix for tests and benchmarks, so that several
# checkouts can run at once and the user's own session is never touched. Everything started here
# is ended by suite_private_end, which callers run on exit.
SUITE_STARTED_PIDS=()
suite_private_begin() {
  local run=$SUITE_BUILD/test-run
  rm -rf "$run"
  mkdir -p "$run/pulse"

  # Xvfb picks a free display number itself and writes it to the descriptor.
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$run/display" >/dev/null 2>&1 &
  SUITE_STARTED_PIDS+=($!)
  local i
  for i in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.05; done
  [ -s "$run/display" ] || { say "Xvfb did not start"; return 1; }
  export DISPLAY=:$(head -1 "$run/display")
  # A second screen at 8 bits, where Wine draws through a palette, for the tests of what a palette
  # display shows; scripts/on-palette-display runs a program there.
  Xvfb -displayfd 9 -screen 0 1024x768x8 -nolisten tcp 9>"$run/palette-display" >/dev/null 2>&1 &
  SUITE_STARTED_PIDS+=($!)
  for i in $(seq 100); do [ -s "$run/palette-display" ] && break; sleep 0.05; done
  [ -s "$run/palette-display" ] || { say "the 8-bit Xvfb did not start"; return 1; }
  export SUITE_PALETTE_DISPLAY=:$(head -1 "$run/palette-display")

  export PULSE_RUNTIME_PATH=$run/pulse PULSE_STATE_PATH=$run/pulse PULSE_SERVER=unix:$run/pulse/native
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$run/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=suite" >"$run/pulse.log" 2>&1 &
  SUITE_STARTED_PIDS+=($!)
  for i in $(seq 100); do [ -S "$run/pulse/native" ] && break; sleep 0.05; done
  [ -S "$run/pulse/native" ] || { say "the sound server did not start"; return 1; }

  suite_prefix "$SUITE_BUILD/wine-test"
  # Tests see one virtual desktop: Wine draws the window frames itself, as on Windows, and a window
  # that closes does not wait for a window manager that Xvfb lacks.
  if [ ! -f "$WINEPREFIX/.suite-desktop" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.suite-desktop"
  fi
  mkdir -p "$run/tmp"
  export SUITE_TEST_TMP=$(winpath "$run/tmp")
  # A persistent server makes each test start in a fraction of a second.
  wineserver -p
  SUITE_WINESERVER_PREFIX=$WINEPREFIX
  # Wine's own services start with the first program and live as long as the server. Started here,
  # away from CTest's pipes, they cannot hold a test's output open after it ends.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  export SUITE_BUILD SUITE_BIN SUITE_ROOT
}

suite_private_end() {
  if [ -n "${SUITE_WINESERVER_PREFIX:-}" ]; then
    WINEPREFIX=$SUITE_WINESERVER_PREFIX wineserver -k 2>/dev/null || true
  fi
  local pid
  for pid in "${SUITE_STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SUITE_STARTED_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
