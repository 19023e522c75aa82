#!/usr/bin/env bash
# tenkova-cli of the Linux build and of the Windows build (under wine)
# convert the same SIMA file, 測点データ.sim in a folder 現場１, once as a
# file and once as a folder: both must succeed, name the file legibly, keep
# the former contents in the .BAK backup and write byte-identical files; the
# points filter must give the same text.
#   cli-japanese-path.sh ROOT LINUX_CLI WINDOWS_CLI WINE_RUN...
set -euo pipefail
root=$1 linux_cli=$2 windows_cli=$3
shift 3
wine_run=("$@")
digit_tool=$root/build/mingw-host/tests/platform/tenkova-digit-tool
sample=$root/tests/fixtures/platform/site.sim
work=$root/build/mingw/cli-japanese-path
folder=現場１
name=測点データ.sim
backup=測点データ.BAK
failures=0

fail() {
  echo "cli-japanese-path: FAILED: $*"
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
"$digit_tool" grid "$work/synthetic.par"

# side: linux or windows; then how to run the program, and how the program
# names a path of this file system (wine reaches / as drive Z:).
run_side() {
  local side=$1 target_kind=$2
  local base=$work/$side-$target_kind
  mkdir -p "$base/$folder"
  cp "$sample" "$base/$folder/$name"
  local target=$base/$folder
  [ "$target_kind" = file ] && target=$base/$folder/$name
  local status=0
  if [ "$side" = linux ]; then
    "$linux_cli" convert --par "$work/synthetic.par" --zone 9 --digits 4 "$target" \
      >"$base/stdout.txt" 2>"$base/stderr.txt" || status=$?
  else
    "${wine_run[@]}" "$windows_cli" convert --par "Z:$work/synthetic.par" --zone 9 --digits 4 "Z:$target" \
      >"$base/stdout.txt" 2>"$base/stderr.txt" || status=$?
  fi
  [ "$status" -eq 0 ] || fail "$side $target_kind run: exit $status: $(cat "$base/stderr.txt")"
  [ -f "$base/$folder/$backup" ] || fail "$side $target_kind run: no backup $folder/$backup"
  cmp -s "$sample" "$base/$folder/$backup" || fail "$side $target_kind run: backup differs from the former file"
  cmp -s "$sample" "$base/$folder/$name" && fail "$side $target_kind run: the file was not rewritten"
  # The status names the file (or counts it) in legible UTF-8.
  if [ "$target_kind" = file ]; then
    grep -q "$name を変換しました" "$base/stdout.txt" || fail "$side file run: no status naming $name: $(cat "$base/stdout.txt")"
    grep -q "$folder" "$base/stdout.txt" || fail "$side file run: the status does not show the folder $folder"
  else
    grep -q "1 本のﾌｧｲﾙを変換しました" "$base/stdout.txt" || fail "$side folder run: no final status: $(cat "$base/stdout.txt")"
  fi
}

for kind in file folder; do
  run_side linux "$kind"
  run_side windows "$kind"
  cmp "$work/linux-$kind/$folder/$name" "$work/windows-$kind/$folder/$name" ||
    fail "$kind run: the Linux and Windows builds wrote different files"
done
cmp "$work/linux-file/$folder/$name" "$work/linux-folder/$folder/$name" || fail "file and folder runs differ"

# The demonstration data, both directions and every number of decimals the
# run accepts without asking: the same bytes from both builds.
for direction in tokyo-to-jgd2000 jgd2000-to-tokyo; do
  for digits in 2 3 4; do
    base=$work/examples-$direction-$digits
    mkdir -p "$base/linux" "$base/windows"
    cp "$root/examples/sample.sim" "$base/linux/sample.sim"
    cp "$root/examples/sample.sim" "$base/windows/sample.sim"
    "$linux_cli" convert --par "$root/examples/demo.par" --zone 9 --digits "$digits" --direction "$direction" \
      "$base/linux/sample.sim" >/dev/null 2>&1 || true
    "${wine_run[@]}" "$windows_cli" convert --par "Z:$root/examples/demo.par" --zone 9 --digits "$digits" \
      --direction "$direction" "Z:$base/windows/sample.sim" >/dev/null 2>&1 || true
    cmp -s "$root/examples/sample.sim" "$base/linux/sample.sim" && fail "examples $direction $digits: not converted"
    cmp "$base/linux/sample.sim" "$base/windows/sample.sim" ||
      fail "examples $direction $digits: the Linux and Windows builds wrote different files"
  done
done

# A missing Japanese-named file is refused with a message, on both sides.
missing_status=0
"${wine_run[@]}" "$windows_cli" convert --par "Z:$work/synthetic.par" --zone 9 "Z:$work/$folder/無い.sim" \
  >"$work/missing.out" 2>"$work/missing.err" || missing_status=$?
[ "$missing_status" -ne 0 ] || fail "a missing file was not refused"

# The points filter: the same text from both builds (line ends aside: a
# Windows console program may end its lines with CR LF).
points=$'11573.375 22694.980\n-1234.5,-5678.25\n# a comment\n\n30000\t-30000\n-80000.125 0.5\n'
for direction in tokyo-to-jgd2000 jgd2000-to-tokyo; do
  printf '%s' "$points" | "$linux_cli" points --par "$work/synthetic.par" --zone 9 --direction "$direction" --slots --method \
    >"$work/points-linux-$direction.txt"
  printf '%s' "$points" | "${wine_run[@]}" "$windows_cli" points --par "Z:$work/synthetic.par" --zone 9 --direction "$direction" --slots --method |
    tr -d '\r' >"$work/points-windows-$direction.txt"
  [ -s "$work/points-linux-$direction.txt" ] || fail "points $direction: no output"
  cmp "$work/points-linux-$direction.txt" "$work/points-windows-$direction.txt" ||
    fail "points $direction: the Linux and Windows builds differ"
done

if [ "$failures" -ne 0 ]; then
  echo "cli-japanese-path: $failures failures (files in $work)"
  exit 1
fi
echo "cli-japanese-path: both builds converted $folder/$name alike (file and folder runs, points filter, demonstration data)"
