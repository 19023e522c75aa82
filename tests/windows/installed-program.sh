#!/usr/bin/env bash
# The Windows installer as a surveyor meets it, in a fresh wine prefix on a
# virtual display:
#
#  1. setup.exe /S run from a "Downloads" folder that holds DLLs of the names
#     installers are known to load from their own folder; none is loaded
#     (the control program, which loads by bare name, shows that the
#     folder's DLLs are taken by Windows' default search).
#  2. What was installed: the same files as the zip, plus uninstall.exe; the
#     Start-menu shortcuts; the uninstall entry in the registry.
#  3. The installed tenkova-cli.exe converts the demonstration file
#     (examples/sample.sim with examples/demo.par) in a folder with a Japanese
#     name that also holds planted DLLs, started from that folder: byte for
#     byte what the Linux build writes, and no planted DLL loaded.
#  4. The installed tenkova.exe started for real from a data folder with
#     planted DLLs, with QT_PLUGIN_PATH (set for the user, as other programs'
#     installers do) naming a folder with a planted Qt style plugin: the
#     SIMA file chosen through the file dialog (Ctrl+N), the run button
#     pressed, the file converted as the Linux build converts it, the
#     settings written to the registry, a screenshot, Ctrl+Q ends it; nothing
#     planted loaded (a program without the protection, the window's test
#     program, does load the plugin: the control).
#  5. uninstall.exe /S leaves nothing of the installation behind.
#
#   installed-program.sh ROOT SETUP_EXE ZIP LINUX_CLI WINDOWS_TEST_FOLDER APP_TESTS_EXE WORK_FOLDER
#
# WINDOWS_TEST_FOLDER holds tenkova-planted.dll, tenkova-planted-style.dll and
# tenkova-load-by-name.exe (tests/windows). The screenshot is
# WORK_FOLDER/window-windows.png.
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: installed-program.sh ROOT SETUP_EXE ZIP LINUX_CLI WINDOWS_TEST_FOLDER APP_TESTS_EXE WORK_FOLDER" >&2
  exit 2
fi
if [ -z "${TENKOVA_INSTALLED_DISPLAY:-}" ]; then
  exec env TENKOVA_INSTALLED_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
root=$(absolute "$1") setup=$(absolute "$2") zip=$(absolute "$3") linux_cli=$(absolute "$4")
test_folder=$(absolute "$5") app_tests=$(absolute "$6") work=$(absolute "$7")
planted=$test_folder/tenkova-planted.dll

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
failures=0
fail() {
  echo "installed-program: FAILED: $*"
  failures=$((failures + 1))
}
note() { echo "installed-program: $*"; }
# Waits until every program of the prefix has ended and its server with
# them; after 2 minutes the waiting is a failure, and they are stopped.
wait_for_wine() {
  timeout 120 "$wineserver" -w && return 0
  fail "wine programs still running after 2 minutes: stopped"
  "$wineserver" -k 2>/dev/null || true
}
# Waits up to 30 s until the SIMA file dialog is shown, or gone.
wait_for_dialog() {
  local want=$1 found
  for _ in $(seq 1 60); do
    found=$(xdotool search --onlyvisible --name 'ｼｰﾏﾌｧｲﾙを開く' 2>/dev/null | head -1 || true)
    if [ "$want" = shown ] && [ -n "$found" ]; then return 0; fi
    if [ "$want" = gone ] && [ -z "$found" ]; then return 0; fi
    sleep 0.5
  done
  return 1
}
# A Unix path as the Windows programs name it (wine maps / to drive Z:).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# DLL names to plant: those that installers and programs are known to have
# loaded from their own or the current folder (system DLLs that are not
# "known DLLs"), and those a Qt program may ask for without having them.
plant_names=(version.dll uxtheme.dll userenv.dll setupapi.dll apphelp.dll propsys.dll dwmapi.dll
             cryptbase.dll oleacc.dll clbcatq.dll ntmarta.dll profapi.dll shfolder.dll msimg32.dll
             riched20.dll textshaping.dll wsock32.dll dbghelp.dll winmm.dll
             opengl32sw.dll d3dcompiler_47.dll libEGL.dll libGLESv2.dll Qt6Network.dll icuuc.dll)
plant() {
  local folder=$1 name
  for name in "${plant_names[@]}"; do cp "$planted" "$folder/$name"; done
}
# Fails for every marker (x.dll.loaded) below a folder.
no_markers() {
  local folder=$1 what=$2 marker
  while IFS= read -r marker; do
    fail "$what loaded ${marker%.loaded}"
  done < <(find "$folder" -name '*.loaded')
}
# The control: how many of the planted names Windows' default search takes
# from a folder (the control program's own folder when it sits there too, or
# the current folder), the folder named by its last part.
control() {
  local program=$1 folder_name=$2
  "$wine" "$program" "${plant_names[@]}" 2>/dev/null | tr -d '\r' | grep -cF "\\$folder_name\\" || true
}

rm -rf "$work"
mkdir -p "$work"
"$wine" wineboot.exe --init >/dev/null 2>&1 || true
wait_for_wine
program_files=$WINEPREFIX/drive_c/Program\ Files
installed=$program_files/Tenkova
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tenkova
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tenkova'

# 1. The installer, started from a folder with planted DLLs.
downloads=$work/Downloads
mkdir -p "$downloads" "$work/control-beside"
cp "$setup" "$downloads/"
plant "$downloads"
cp "$test_folder/tenkova-load-by-name.exe" "$work/control-beside/"
plant "$work/control-beside"
taken=$(cd "$work/control-beside" && control "$work/control-beside/tenkova-load-by-name.exe" control-beside)
note "the control takes $taken of ${#plant_names[@]} planted DLLs from its own folder"
[ "$taken" -gt 0 ] || fail "the control took no planted DLL: the plants would show nothing"
(cd "$downloads" && "$wine" "$(basename "$setup")" /S) || fail "setup.exe /S: exit $?"
wait_for_wine
no_markers "$downloads" "the installer"

# 2. What the installer put where.
if [ ! -d "$installed" ]; then
  fail "nothing installed in C:\\Program Files\\Tenkova"
else
  expected=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^Tenkova/||'; echo uninstall.exe)
  got=$(cd "$installed" && find . -type f | sed 's|^\./||')
  [ "$(sort <<< "$expected")" = "$(sort <<< "$got")" ] \
    || fail "installed files differ from the zip's: $(diff <(sort <<< "$expected") <(sort <<< "$got") | tr '\n' ' ')"
  note "installed: $(wc -l <<< "$got") files, $(du -sk "$installed" | cut -f1) KB"
fi
for link in Tenkova.lnk "Tenkova マニュアル.lnk"; do
  [ -f "$start_menu/$link" ] || fail "no Start-menu shortcut $link"
done
uninstall_entry=$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
grep -q 'UninstallString.*uninstall\.exe' <<< "$uninstall_entry" || fail "no uninstall entry in the registry"
grep -q 'DisplayName.*Tenkova' <<< "$uninstall_entry" || fail "the uninstall entry has no DisplayName"

# 3. The installed tenkova-cli.exe against the Linux build, from a folder
#    with planted DLLs.
cli_data=$work/現場データ
linux_data=$work/linux
mkdir -p "$cli_data" "$linux_data"
cp "$root/examples/sample.sim" "$root/examples/demo.par" "$cli_data/"
cp "$root/examples/sample.sim" "$linux_data/"
plant "$cli_data"
convert_options=(--zone 9 --digits 4 --direction tokyo-to-jgd2000)
"$linux_cli" convert --par "$root/examples/demo.par" "${convert_options[@]}" "$linux_data/sample.sim" > /dev/null
(cd "$cli_data" && "$wine" 'C:\Program Files\Tenkova\tenkova-cli.exe' convert --par demo.par \
  "${convert_options[@]}" sample.sim > "$work/cli-output.txt" 2>&1) || fail "tenkova-cli.exe convert: exit $?"
cmp -s "$linux_data/sample.sim" "$cli_data/sample.sim" \
  || fail "tenkova-cli.exe wrote other bytes than the Linux build"
cmp -s "$root/examples/sample.sim" "$cli_data/sample.BAK" || fail "tenkova-cli.exe: the backup is not the former file"
cmp -s "$root/examples/sample.sim" "$cli_data/sample.sim" && fail "tenkova-cli.exe did not convert the file"
no_markers "$cli_data" "tenkova-cli.exe"

# 4. The installed window, started from a data folder with planted DLLs and
#    with a planted plugin folder in QT_PLUGIN_PATH.
window_data=$work/window-data
plugin_plant=$WINEPREFIX/drive_c/plugins-planted
mkdir -p "$window_data" "$plugin_plant/styles" "$plugin_plant/platforms"
cp "$root/examples/sample.sim" "$root/examples/demo.par" "$window_data/"
plant "$window_data"
cp "$test_folder/tenkova-planted-style.dll" "$plugin_plant/styles/"
"$wine" reg add 'HKCU\Environment' /v QT_PLUGIN_PATH /d 'C:\plugins-planted' /f > /dev/null 2>&1
# Remembered settings as an earlier run left them: zone IX, 4 decimals,
# Tokyo datum to JGD2000, keep the backup, the parameter file.
"$wine" reg add 'HKCU\Software\morvane\morvane\kelvast' /v Settings /t REG_SZ \
  /d "J400$(winpath "$window_data/demo.par")" /f > /dev/null 2>&1
wait_for_wine

taken=$(cd "$window_data" && control "$test_folder/tenkova-load-by-name.exe" window-data)
note "from the current folder, the control takes $taken of the planted DLLs (the names the system lacks)"
[ "$taken" -gt 0 ] || fail "the control took no planted DLL from the current folder"
rm -f "$window_data"/*.loaded
# The control: a Qt program without the protection takes the planted plugin.
(cd "$window_data" && "$wine" "$app_tests" -platform windows --gtest_filter='MainWindow.FirstStart*' \
  > /dev/null 2>&1) || true
if [ -f "$plugin_plant/styles/tenkova-planted-style.dll.loaded" ]; then
  note "the control (the window's test program) loaded the planted style plugin"
  rm -f "$plugin_plant/styles/tenkova-planted-style.dll.loaded"
else
  fail "the control did not load the planted style plugin: the plant would show nothing"
fi

(cd "$window_data" && exec "$wine" 'C:\Program Files\Tenkova\tenkova.exe' > "$work/window-output.txt" 2>&1) &
window_pid=$!
main=""
for _ in $(seq 1 90); do
  main=$(xdotool search --name '^Tenkova$' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 1
done
if [ -z "$main" ]; then
  fail "the window did not appear"
else
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window-windows.png"
  # The SIMA file through the file dialog, its path typed.
  xdotool key --window "$main" ctrl+n
  wait_for_dialog shown || fail "the file dialog did not appear"
  sleep 1
  xdotool type --delay 20 "$(winpath "$window_data/sample.sim")"
  xdotool key Return
  wait_for_dialog gone || fail "the file dialog did not close"
  sleep 1
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window-windows-chosen.png"
  # The run button, the square one at the right, above 中止.
  xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 90)) click 1
  for _ in $(seq 1 30); do
    [ -f "$window_data/sample.BAK" ] && break
    sleep 1
  done
  sleep 2
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window-windows-after.png"
  cmp -s "$linux_data/sample.sim" "$window_data/sample.sim" \
    || fail "the window did not convert the file as the Linux build does"
  cmp -s "$root/examples/sample.sim" "$window_data/sample.BAK" || fail "the window's backup is not the former file"
  xdotool key --window "$main" ctrl+q
fi
ended=0
for _ in $(seq 1 20); do
  if ! kill -0 "$window_pid" 2>/dev/null; then
    ended=1
    break
  fi
  sleep 1
done
if [ "$ended" -eq 1 ]; then
  wait "$window_pid" || fail "tenkova.exe ended with exit $?"
else
  fail "Ctrl+Q did not end tenkova.exe"
  kill "$window_pid" 2>/dev/null || true
fi
wait_for_wine
settings=$("$wine" reg query 'HKCU\Software\morvane\morvane\kelvast' /v Settings 2>/dev/null | tr -d '\r' || true)
grep -q "Settings.*J400.*demo.par" <<< "$settings" || fail "the settings in the registry are not the run's: $settings"
no_markers "$window_data" "tenkova.exe"
no_markers "$plugin_plant" "tenkova.exe"
"$wine" reg delete 'HKCU\Environment' /v QT_PLUGIN_PATH /f > /dev/null 2>&1 || true

# 5. The uninstaller.
"$wine" 'C:\Program Files\Tenkova\uninstall.exe' /S || fail "uninstall.exe /S: exit $?"
wait_for_wine
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | tr '\n' ' ')"
[ ! -e "$start_menu" ] || fail "the Start-menu folder is left behind"
"$wine" reg query "$uninstall_key" > /dev/null 2>&1 && fail "the uninstall entry is left in the registry"
wait_for_wine

if [ "$failures" -eq 0 ]; then
  note "passed"
else
  note "$failures failures"
  exit 1
fi
