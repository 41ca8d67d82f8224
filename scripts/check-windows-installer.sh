#!/usr/bin/env bash
# The Windows packages of the real programs, built here and installed under
# Wine:
#
#   bash scripts/check-windows-installer.sh [WINDOWS_BUILD_DIR]
#
# The Windows build folder (the argument, or $ZB40_WIN_BUILD_DIR, or
# build-win/) is made or brought up to date by scripts/build-windows.sh (the
# window, zb40ctl and default.dan only). Then:
#  - the portable ZIP and the NSIS installer are built by cpack from it, both
#    signed with a throwaway self-signed certificate made on the spot
#    (packaging/windows/Sign.cmake; no time-stamping server is reachable here,
#    so without a time stamp), and every signature is verified (osslsigncode);
#    a file signed without a certificate stays as it was and says so;
#  - the ZIP's files are listed against the list below: a missing or an
#    unexpected file fails; every DLL that an .exe or .dll of it imports is in
#    the package or is the system's (the Wine prefix's system32);
#  - both programs carry the icon, the version information and the manifest
#    (Windows 10/11, long paths, per-monitor DPI awareness), read back from the
#    files themselves (scripts/windows-resources.py);
#  - the installer, in Polish, installs silently into a fresh Wine prefix for
#    all users (Program Files) and for one user (their own program folder);
#    the Start menu shortcut's target starts the window (under Xvfb, with
#    nothing on PATH but the system's; a screenshot is kept); zb40ctl.exe
#    --help runs from the installation folder; a second install while the
#    program runs, and one on Windows 7, are refused; the uninstaller removes
#    what was installed and leaves the user's default.dan and history;
#  - the ZIP, unpacked elsewhere, starts too.
# Prints each check, then "N passed, N failed" and the run time; exits 1 when
# anything failed, 2 when there is no Qt for Windows to build with (the
# message says how to get one). Screenshots and the packages are kept in
# <build>/package-check/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)
build=$(realpath -m "${1:-${ZB40_WIN_BUILD_DIR:-$root/build-win}}")
export ZB40_WIN_BUILD_DIR=$build
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
objdump=x86_64-w64-mingw32-objdump

for tool in "$wine" makensis cmake cpack unzip python3 osslsigncode openssl "$objdump" Xvfb xdotool import; do
  command -v "$tool" >/dev/null ||
    { echo "check-windows-installer: $tool is missing (bash scripts/install-deps.sh test installs it)" >&2; exit 1; }
done

passed=0
failed=0
check() { # check WHAT COMMAND…
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}
finish() {
  echo "$passed passed, $failed failed ($(($(date +%s) - started)) s)"
  ((failed == 0))
  exit
}

echo "== The window, zb40ctl and default.dan for Windows (scripts/build-windows.sh, in $build)"
status=0
bash "$root/scripts/build-windows.sh" zb40-programator zb40ctl zb40_default_dan_file >"$build.log" 2>&1 || status=$?
if ((status == 2)); then
  sed 's/^/    /' "$build.log" >&2
  exit 2
fi
if ((status != 0)); then
  grep -iE 'error|warning|failed' "$build.log" | head -n 30 | sed 's/^/    /'
  check "the programs are built for Windows (log: $build.log)" false
  finish
fi
rm -f "$build.log"

out=$build/package-check
work=$(mktemp -d)
export WINEPREFIX="$work/wine"
export WINEDEBUG=-all
# No Linux menu entries for the shortcuts (winemenubuilder), no Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
xvfb_pid=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$out"
mkdir -p "$out"

echo "== Signed packages (a throwaway self-signed certificate, no time stamp)"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=ZB40 test code signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass:zb40-test \
  -out "$work/cert.pfx" >/dev/null 2>&1
version=$(sed -n 's/^project(zb40programator VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
installer="$out/zb40-programator-$version-win64.exe"
zip="$out/zb40-programator-$version-win64.zip"
for generator in ZIP NSIS; do
  (cd "$build" && ZB40_SIGN_CERT="$work/cert.pfx" ZB40_SIGN_PASSWORD=zb40-test ZB40_SIGN_TIMESTAMP_URL= \
     cpack -V -G "$generator" -B "$out" >"$out/cpack-$generator.log" 2>&1) ||
    tail -n 30 "$out/cpack-$generator.log" | sed 's/^/    /'
done
check "cpack -G ZIP builds $(basename "$zip")" test -s "$zip"
check "cpack -G NSIS builds $(basename "$installer")" test -s "$installer"
[[ -s $zip && -s $installer ]] || finish
signed_says() { grep -q "signed: $1 (no time stamp: ZB40_SIGN_TIMESTAMP_URL is not set)" "$out"/cpack-*.log; }
check "the packaging says what it signed, and that no time stamp was configured" \
  signed_says zb40-programator.exe
verified() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
check "the installer's signature verifies" verified "$installer"

# Without a certificate a file stays as it was, and the output says so.
cp "$installer" "$work/unsigned-copy.exe"
unsigned_says=$(env -u ZB40_SIGN_CERT cmake -DZB40_SIGN_FILES="$work/unsigned-copy.exe" \
  -P "$root/packaging/windows/Sign.cmake" 2>&1)
unsigned_kept() {
  [[ $unsigned_says == *"unsigned: unsigned-copy.exe (no code-signing certificate: ZB40_SIGN_CERT is not set)"* ]] &&
    cmp -s "$installer" "$work/unsigned-copy.exe"
}
check "without a certificate nothing is signed, and the output says so" unsigned_kept

echo "== The ZIP's files"
unzip -q "$zip" -d "$work/zip"
top="$work/zip/zb40-programator-$version-win64"
expected="default.dan
instrukcja/history-dialog.png
instrukcja/instrukcja-instalatora.md
instrukcja/main-window.png
instrukcja/settings-sheet.png
instrukcja/settings-sheet-stacja.png
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
Qt6Core.dll
Qt6Gui.dll
Qt6PrintSupport.dll
Qt6SerialPort.dll
Qt6Widgets.dll
styles/qwindowsvistastyle.dll
translations/qtbase_pl.qm
zb40-programator.exe
zb40ctl.exe"
listed=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
echo "$listed" | sed 's/^/    /'
missing=$(LC_ALL=C comm -23 <(echo "$expected" | LC_ALL=C sort) <(echo "$listed"))
extra=$(LC_ALL=C comm -13 <(echo "$expected" | LC_ALL=C sort) <(echo "$listed"))
check "the ZIP holds every file of the list${missing:+ (missing: $(echo $missing))}" test -z "$missing"
check "the ZIP holds no file beyond the list${extra:+ (beyond it: $(echo $extra))}" test -z "$extra"
check "the ZIP's default.dan is the window's design defaults" \
  cmp -s "$top/default.dan" "$root/tests/fuzz/seeds/record/default.dan"

# A fresh prefix: its system32 names the DLLs the system has. Wine 8 makes
# a new prefix a Windows 7; the installer wants Windows 10 or later.
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w
"$wine" winecfg -v win10 >/dev/null 2>&1 || true
"$wineserver" -w
system32="$WINEPREFIX/drive_c/windows/system32"
unresolved=""
while IFS= read -r -d '' file; do
  while IFS= read -r dll; do
    [[ -n $dll ]] || continue
    # api-ms-win-…: an API set, which Windows 10's loader maps to its own DLLs.
    [[ ${dll,,} == api-ms-win-* ]] && continue
    if [[ -z $(find "$top" "$system32" -maxdepth 1 -iname "$dll" -print -quit) ]]; then
      unresolved+=" ${file#"$top"/}→$dll"
    fi
  done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
done < <(find "$top" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
check "every DLL that the package's programs and libraries import is in it or the system's${unresolved:+ (unresolved:$unresolved)}" \
  test -z "$unresolved"

echo "== The programs' icon, version information and manifest"
for program in zb40-programator zb40ctl; do
  python3 "$root/scripts/windows-resources.py" "$top/$program.exe" >"$work/$program.json"
  has() { # has PROGRAM PYTHON-CONDITION on r, the resources
    python3 -c "import json,sys; r=json.load(open(sys.argv[1])); sys.exit(0 if ($2) else 1)" "$work/$1.json"
  }
  check "$program.exe: the icon in 16, 32, 48 and 256 pixels" \
    has $program "all(s in r['icons'] for s in ['16x16','32x32','48x48','256x256'])"
  check "$program.exe: file version 1.54.0.0, product „Osterny programator modułów ZB40”, KALDOR" \
    has $program "r['version']['file_version']=='1.54.0.0' and r['version']['strings']['ProductName']=='Osterny programator modułów ZB40' and r['version']['strings']['CompanyName']=='KALDOR' and r['version']['strings']['OriginalFilename']=='$program.exe'"
  check "$program.exe: the manifest names Windows 10/11 (supportedOS)" \
    has $program "'<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>' in r['manifest']"
  check "$program.exe: the manifest makes it long-path aware" \
    has $program "'longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<' in r['manifest']"
  check "$program.exe: the manifest makes it per-monitor DPI aware (v2, then v1)" \
    has $program "'>PerMonitorV2, PerMonitor</dpiAwareness>' in r['manifest'] and '>true/pm</dpiAware>' in r['manifest']"
  check "$program.exe in the ZIP: its signature verifies" verified "$top/$program.exe"
done

echo "== The installer"
python3 "$root/scripts/windows-resources.py" "$installer" >"$work/installer.json"
check "the installer's version information is Polish (language 0415)" \
  python3 -c "import json,sys; r=json.load(open(sys.argv[1])); sys.exit(0 if r['version']['language'].upper().startswith('0415') else 1)" \
  "$work/installer.json"
script="$out/_CPack_Packages/win64/NSIS/project.nsi"
polish() {
  grep -q '!insertmacro MUI_LANGUAGE "Polish"' "$script" &&
    [[ $(grep -c '!insertmacro MUI_LANGUAGE' "$script") == 1 ]]
}
check "the installer speaks Polish only" polish
check "the installer offers to put its folder on PATH, off unless chosen" \
  grep -q '^Section /o "Dodaj folder programu do zmiennej PATH' "$script"

# Xvfb for the window.
display=
for n in $(seq 91 130); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=:$n; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display

drive_c="$WINEPREFIX/drive_c"
user_dir=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
name="Osterny programator modułów ZB40"
caption="KALDOR - Osterny programator modu"  # the window's caption begins so

# run_installer ARGUMENTS… : its exit code in $installer_status.
run_installer() {
  installer_status=0
  "$wine" "$installer" "$@" >>"$work/install.log" 2>&1 || installer_status=$?
}
# The Windows path a shortcut points at (stored as UTF-16 or in the ANSI code page).
shortcut_target() {
  python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
found = re.findall(rb"(?:[A-Za-z]\x00:\x00\\\x00(?:[^\x00]\x00)+?\.\x00e\x00x\x00e\x00)", data)
paths = [p.decode("utf-16-le") for p in found]
paths += [p.decode("latin-1") for p in re.findall(rb"[A-Za-z]:\\[\x20-\x7e]+?\.exe", data)]
print(paths[0] if paths else "")
PY
}
unix_path() { # C:\a\b -> the prefix's file
  local p=${1:3}
  echo "$drive_c/${p//\\//}"
}
window_id=
# start_window WINDOWS-PATH SCREENSHOT: starts the window program with
# nothing on PATH but Wine's system folders and waits for its window.
start_window() {
  env -u WINEPATH -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM -u QT_QPA_PLATFORM_PLUGIN_PATH \
    "$wine" "$1" >>"$work/window.log" 2>&1 &
  window_id=
  for _ in $(seq 90); do
    window_id=$(xdotool search --name "^${caption}" 2>/dev/null | head -n 1 || true)
    [[ -n $window_id ]] && break
    sleep 1
  done
  [[ -n $window_id ]] || return 1
  sleep 3 # drawn
  import -window root "$2" 2>/dev/null
  echo "    window: $(xdotool getwindowname "$window_id"); screenshot: $2"
}
# new_window SCREENSHOT COMMAND…: starts COMMAND in the background ($new_pid)
# and waits for a window other than the program's ($new_id), then takes a
# screenshot.
new_window() {
  local shot=$1 before
  shift
  before=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true)
  "$@" >>"$work/install.log" 2>&1 &
  new_pid=$!
  new_id=
  for _ in $(seq 60); do
    new_id=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '.' 2>/dev/null | sort) | head -n 1 || true)
    [[ -n $new_id ]] && break
    sleep 1
  done
  [[ -n $new_id ]] || return 1
  sleep 2
  import -window root "$shot" 2>/dev/null
  echo "    window: $(xdotool getwindowname "$new_id"); screenshot: $shot"
}
stop_programs() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
}

echo "== Installed silently for all users into a fresh Wine prefix"
run_installer /S
"$wineserver" -w
folder="$drive_c/Program Files/ZB40 Programator"
check "the installer ends without an error" test "$installer_status" = 0
while IFS= read -r file; do
  [[ $file == default.dan ]] && continue
  check "Program Files/ZB40 Programator/$file is installed" test -f "$folder/$file"
done <<<"$expected"
check "the installation holds no default.dan (an installed copy keeps it in the user's folder)" \
  test ! -e "$folder/default.dan"
check "Uninstall.exe is installed, and its signature verifies" verified "$folder/Uninstall.exe"
check "the installed zb40-programator.exe's signature verifies" verified "$folder/zb40-programator.exe"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$name/$name.lnk"
check "the Start menu's folder and shortcut of all users are named „$name”" test -f "$shortcut"
target=$( [[ -f $shortcut ]] && shortcut_target "$shortcut" || true)
echo "    shortcut target: $target"
check "the shortcut's target is the installed zb40-programator.exe" \
  test -n "$target" -a -f "$(unix_path "${target:-C:\\none}")" -a "${target##*\\}" = zb40-programator.exe
check "the uninstall entry of all users reads „$name $version”" \
  grep -qF "\"DisplayName\"=\"Osterny programator modu\\x142\\xf3w ZB40 $version\"" "$WINEPREFIX/system.reg"
on_path() {
  grep -hiE '^"path"=' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | grep -qiF 'ZB40 Programator'
}
off_path() { ! on_path; }
check "a silent install leaves PATH alone (the option is off unless chosen)" off_path

help=$(cd "$work" && env -u WINEPATH "$wine" "$folder/zb40ctl.exe" --help 2>/dev/null | tr -d '\r' || true)
check "zb40ctl.exe --help runs from the installation folder: „Użycie: zb40ctl POLECENIE [OPCJE] [ARGUMENTY]”" \
  grep -qxF "Użycie: zb40ctl POLECENIE [OPCJE] [ARGUMENTY]" <<<"$help"
# Qt's Polish catalogue: the program opens the one beside it (Wine's file trace).
catalogue_opened() {
  (cd "$work" && WINEDEBUG=+file env -u WINEPATH "$wine" "$folder/zb40ctl.exe" --help 2>&1 >/dev/null) |
    grep -qF 'CreateFileW L"\\\\?\\C:\\Program Files\\ZB40 Programator\\translations\\qtbase_pl.qm"'
}
check "the installed programs load Qt's Polish catalogue from translations\\qtbase_pl.qm beside them" catalogue_opened
# An installed copy keeps its port map (and default.dan) in the user's folder,
# as its own help says.
port_map_of() {
  (cd "$work" && env -u WINEPATH "$wine" "$1" ports --help 2>/dev/null | tr -d '\r' | sed -n 's/^Mapa portów: //p')
}
user_map="C:\\users\\$(basename "$user_dir")\\AppData\\Local\\zb40-programator\\porty.txt"
map=$(port_map_of "$folder/zb40ctl.exe")
check "an installed zb40ctl.exe keeps its port map in the user's folder: ${map:-(none)}" test "$map" = "$user_map"

check "the shortcut's target starts the window, with nothing else on PATH" \
  start_window "${target:-C:\\none}" "$out/installed-window.png"

settings="$user_dir/AppData/Local/zb40-programator"
history="$user_dir/AppData/Roaming/zb40-programator/kopie"
if [[ -n $window_id ]]; then
  # (No waiting for the prefix's processes here: the window runs on.)
  cp "$folder/zb40-programator.exe" "$work/installed-before.exe"
  run_installer /S
  check "a second install while the program runs is refused (exit code 3)" test "$installer_status" = 3
  check "… and the installation is left as it was" cmp -s "$work/installed-before.exe" "$folder/zb40-programator.exe"
  # The same, not silent: the installer says so in a box (a screenshot), and
  # Escape (Cancel) ends it.
  if new_window "$out/installer-over-running-copy.png" "$wine" "$installer"; then
    xdotool windowfocus "$new_id" 2>/dev/null || true
    xdotool key Escape
    wait "$new_pid" && installer_status=0 || installer_status=$?
    check "… an interactive one says so in a box, and ends with exit code 3 on Cancel" test "$installer_status" = 3
  else
    check "… an interactive one says so in a box" false
  fi
  "$wine" "$folder/Uninstall.exe" /S >>"$work/install.log" 2>&1 || true
  sleep 5 # the uninstaller runs on from a copy of itself
  check "an uninstall while the program runs is refused: the programs stay" \
    test -f "$folder/zb40-programator.exe" -a -f "$folder/Uninstall.exe"
fi
stop_programs

echo "== The installer's first two pages (screenshots)"
if new_window "$out/installer-welcome.png" "$wine" "$installer"; then
  xdotool windowfocus "$new_id" 2>/dev/null || true
  xdotool key Return
  sleep 3
  import -window root "$out/installer-install-mode.png" 2>/dev/null
  echo "    screenshot: $out/installer-install-mode.png"
fi
stop_programs

echo "== On Windows 7 the installer refuses"
"$wine" winecfg -v win7 >/dev/null 2>&1 || true
"$wineserver" -w
run_installer /S
check "on Windows 7 the installer ends at once (exit code 4)" test "$installer_status" = 4
"$wine" winecfg -v win10 >/dev/null 2>&1 || true
"$wineserver" -w

echo "== Uninstalled silently; the user's default.dan and history stay"
mkdir -p "$settings" "$history"
head -c 404 /dev/urandom >"$settings/default.dan"
printf 'DANE%0257d' 0 >"$history/2026-12-16_101502_COM3.frame"
cp "$settings/default.dan" "$work/default.dan.before"
cp "$history/2026-12-16_101502_COM3.frame" "$work/frame.before"
"$wine" "$folder/Uninstall.exe" /S >>"$work/install.log" 2>&1 || true
"$wineserver" -w
# The uninstaller runs on from a copy of itself; wait for it to finish.
for _ in $(seq 60); do
  [[ -e $folder ]] || break
  sleep 0.5
done
check "the uninstaller removes the installation folder" test ! -e "$folder"
check "the uninstaller removes the Start menu's shortcut" test ! -e "$shortcut"
check "the uninstaller removes the uninstall entry" \
  test -z "$(grep -F 'ZB40 Programator' "$WINEPREFIX/system.reg" || true)"
check "the user's default.dan is as it was" cmp -s "$work/default.dan.before" "$settings/default.dan"
check "the user's programming history is as it was" cmp -s "$work/frame.before" "$history/2026-12-16_101502_COM3.frame"

echo "== Installed silently for one user (/CurrentUser)"
run_installer /S /CurrentUser
"$wineserver" -w
user_folder="$user_dir/AppData/Local/Programs/ZB40 Programator"
check "the per-user installation lands in the user's own program folder" \
  test -f "$user_folder/zb40-programator.exe" -a -f "$user_folder/platforms/qwindows.dll"
check "nothing lands in Program Files" test ! -e "$folder"
user_shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name/$name.lnk"
check "the shortcut is in the user's own Start menu" test -f "$user_shortcut"
map=$(port_map_of "$user_folder/zb40ctl.exe")
check "a per-user zb40ctl.exe is an installed copy too: its port map is in the user's folder, ${map:-(none)}" \
  test "$map" = "$user_map"

check "the uninstall entry is the user's" \
  grep -qF "\"DisplayName\"=\"Osterny programator modu\\x142\\xf3w ZB40 $version\"" "$WINEPREFIX/user.reg"
user_target=$( [[ -f $user_shortcut ]] && shortcut_target "$user_shortcut" || true)
check "the per-user shortcut's target starts the window" \
  start_window "${user_target:-C:\\none}" "$out/per-user-window.png"
stop_programs
"$wine" "$user_folder/Uninstall.exe" /S >>"$work/install.log" 2>&1 || true
"$wineserver" -w
for _ in $(seq 60); do
  [[ -e $user_folder/zb40-programator.exe ]] || break
  sleep 0.5
done
check "the per-user uninstaller removes the programs and the shortcut" \
  test ! -e "$user_folder/zb40-programator.exe" -a ! -e "$user_shortcut"

echo "== The portable ZIP, unpacked elsewhere"
check "the ZIP's zb40-programator.exe starts (from $(basename "$top")/, outside the prefix)" \
  start_window "Z:${top//\//\\}\\zb40-programator.exe" "$out/portable-window.png"
stop_programs
finish
