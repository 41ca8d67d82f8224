#!/usr/bin/env bash
# The Windows package built here and installed under Wine. Qt's Windows
# libraries cannot be installed on this machine, so the two programs are
# stand-ins of the same names (packaging/windows/StandInPackage.cmake), built
# with MinGW-w64 and packaged by the real package's CPack settings
# (packaging/windows/WindowsPackage.cmake):
#  - the NSIS installer and the portable ZIP are built (makensis, cpack);
#  - the installer runs silently in a fresh Wine prefix: its files land in
#    Program Files, the Start menu's shortcut is named in Polish and points at
#    a program that exists, and the programs start from it; its page that
#    offers PATH names the installation folder itself (a silent install takes
#    the page's default, "do not add", and leaves PATH alone);
#  - its uninstaller removes what it installed and leaves the user's
#    default.dan and programming history as they were, byte for byte;
#  - the ZIP holds both programs and a default.dan of the design defaults.
# Prints each check, then "N passed, N failed"; exits 1 when anything failed.
# Builds in build-windows-package/ (or ZB40_WINDOWS_PACKAGE_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${ZB40_WINDOWS_PACKAGE_BUILD_DIR:-$root/build-windows-package}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

for tool in x86_64-w64-mingw32-g++-posix "$wine" makensis cmake cpack unzip python3; do
  command -v "$tool" >/dev/null ||
    { echo "check-windows-installer: $tool is missing (bash scripts/install-deps.sh test installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX="$work/wine"
export WINEDEBUG=-all
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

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
  echo "$passed passed, $failed failed"
  ((failed == 0))
  exit
}

echo "== The Windows package, with stand-ins for zb40-programator.exe and zb40ctl.exe"
echo "   (Qt's Windows libraries are not on this machine: the stand-ins are small"
echo "   programs without Qt; windeployqt is not run, so the package holds no Qt.)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-toolchain.cmake" \
      -DZB40_CORE_AND_PLATFORM_ONLY=ON -DZB40_WINDOWS_PACKAGE_STANDINS=ON -DZB40_NSIS_TARGET=amd64-unicode \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" "${launcher[@]}" >"$work/configure.log" 2>&1 ||
   ! cmake --build "$build" >"$work/build.log" 2>&1; then
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | grep -iE 'error|warning' | head -n 30 | sed 's/^/    /'
  check "the stand-in package is built with MinGW" false
  finish
fi
rm -f "$build"/zb40-programator-*-win64.exe "$build"/zb40-programator-*-win64.zip
(cd "$build" && cpack -G NSIS >"$work/cpack-nsis.log" 2>&1) || sed 's/^/    /' "$work/cpack-nsis.log" | tail -n 30
(cd "$build" && cpack -G ZIP >"$work/cpack-zip.log" 2>&1) || sed 's/^/    /' "$work/cpack-zip.log" | tail -n 30
version=$(sed -n 's/^project(zb40programator VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
installer="$build/zb40-programator-$version-win64.exe"
zip="$build/zb40-programator-$version-win64.zip"
check "cpack -G NSIS builds $(basename "$installer")" test -s "$installer"
check "cpack -G ZIP builds $(basename "$zip")" test -s "$zip"
[[ -s $installer ]] || finish

echo "== Installed silently into a fresh Wine prefix"
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w
drive_c="$WINEPREFIX/drive_c"
user_dir=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
env -u DISPLAY -u WAYLAND_DISPLAY "$wine" "$installer" /S >"$work/install.log" 2>&1 || true
"$wineserver" -w
folder="$drive_c/Program Files/ZB40 Programator"
for file in zb40-programator.exe zb40ctl.exe Uninstall.exe; do
  check "Program Files/ZB40 Programator/$file is installed" test -f "$folder/$file"
done
check "the installation holds no default.dan (an installed copy keeps it in the user's folder)" \
  test ! -e "$folder/default.dan"

# The Start menu of all users (an installation into Program Files), or the user's.
name="Osterny programator modułów ZB40"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$name/$name.lnk"
[[ -f $shortcut ]] || shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name/$name.lnk"
check "the Start menu's folder and shortcut are named in Polish: „$name”" test -f "$shortcut"
if [[ ! -f $shortcut ]]; then
  echo "    shortcuts found:"
  find "$drive_c" -name '*.lnk' 2>/dev/null | sed "s|^$drive_c|    C:|"
fi
# The shortcut's target: the Windows path stored in the .lnk (as UTF-16 or
# in the ANSI code page), mapped into the prefix.
target_exists() {
  [[ -f $shortcut ]] || return 1
  local target
  target=$(python3 - "$shortcut" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
found = re.findall(rb"(?:[A-Za-z]\x00:\x00\\\x00(?:[^\x00]\x00)+?\.\x00e\x00x\x00e\x00)", data)
paths = [p.decode("utf-16-le") for p in found]
paths += [p.decode("latin-1") for p in re.findall(rb"[A-Za-z]:\\[\x20-\x7e]+?\.exe", data)]
print(paths[0] if paths else "")
PY
)
  echo "    shortcut target: $target"
  [[ $target == *zb40-programator.exe ]] || return 1
  local unix_path="$drive_c/${target:3}"
  test -f "${unix_path//\\//}"
}
check "the shortcut's target is the installed zb40-programator.exe" target_exists

# The entry in "Programs and Features", as the registry file keeps it (Wine
# writes other letters as \xNNNN: ł is \x142, ó is \xf3).
check "the uninstall entry's name reads „Osterny programator modułów ZB40 $version”" \
  grep -qF "\"DisplayName\"=\"Osterny programator modu\\x142\\xf3w ZB40 $version\"" "$WINEPREFIX/system.reg"
# A PATH value (the user's or the system's) naming the installation folder.
on_path() {
  grep -hiE '^"path"=' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | grep -qiF 'C:\\Program Files\\ZB40 Programator'
}
off_path() { ! on_path; }
check "a silent install leaves PATH alone (the options page's default)" off_path
script="$build/_CPack_Packages/win64/NSIS/project.nsi"
path_offer() {
  grep -A1 '^Section "-Add to path"' "$script" | grep -qx '  Push \$INSTDIR' &&
    grep -B2 'Call un.RemoveFromPath' "$script" | grep -qx '  Push \$INSTDIR' &&
    grep -q 'to the system PATH for current user' "$build/_CPack_Packages/win64/NSIS/NSIS.InstallOptions.ini"
}
check "the installer's PATH page adds and its uninstaller removes the installation folder itself" path_offer
ctl_says=$(cd "$work" && env -u DISPLAY "$wine" "$folder/zb40ctl.exe" 2>/dev/null | tr -d '\r' || true)
check "the installed zb40ctl.exe starts (stand-in: „$ctl_says”)" test "$ctl_says" = \
  "zb40ctl: stand-in (no Qt); the package check only installs it"

echo "== Uninstalled silently; the user's settings and history stay"
settings="$user_dir/AppData/Local/zb40-programator"
history="$user_dir/AppData/Roaming/zb40-programator/kopie"
mkdir -p "$settings" "$history"
head -c 404 /dev/urandom >"$settings/default.dan"
printf 'DANE%0257d' 0 >"$history/2026-12-16_101502_COM3.frame"
cp "$settings/default.dan" "$work/default.dan.before"
cp "$history/2026-12-16_101502_COM3.frame" "$work/frame.before"
if [[ -f $folder/Uninstall.exe ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$wine" "$folder/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || true
  "$wineserver" -w
  # The uninstaller runs on from a copy of itself; wait for it to finish.
  for _ in $(seq 60); do
    [[ -e $folder/zb40-programator.exe || -e $folder/Uninstall.exe ]] || break
    sleep 0.5
  done
fi
for file in zb40-programator.exe zb40ctl.exe Uninstall.exe; do
  check "the uninstaller removes $file" test ! -e "$folder/$file"
done
check "the uninstaller removes the installation folder" test ! -e "$folder"
check "the uninstaller removes the Start menu's shortcut" test ! -e "$shortcut"
check "the user's default.dan is as it was" cmp -s "$work/default.dan.before" "$settings/default.dan"
check "the user's programming history is as it was" cmp -s "$work/frame.before" "$history/2026-12-16_101502_COM3.frame"
check "PATH is still without the installation folder" off_path

echo "== The portable ZIP"
if [[ -s $zip ]]; then
  unzip -q "$zip" -d "$work/zip"
  top="$work/zip/zb40-programator-$version-win64"
  check "the ZIP holds zb40-programator.exe and zb40ctl.exe" test -f "$top/zb40-programator.exe" -a -f "$top/zb40ctl.exe"
  check "the ZIP's default.dan is the window's design defaults" \
    cmp -s "$top/default.dan" "$root/tests/fuzz/seeds/record/default.dan"
fi
finish
