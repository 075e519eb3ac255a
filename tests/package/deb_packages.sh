#!/usr/bin/env bash
# The Debian packages of the build: CPack makes them into a scratch folder, and each is
# checked as dpkg sees it (control data with dpkg-deb -I, files with dpkg-deb -x into a
# scratch root), and the unpacked programs run. Then the sources are copied into two
# other folders and built there afresh: both builds must give the same packages, byte
# for byte, their files dated by SOURCE_DATE_EPOCH or the last commit.
#
# Usage: bash deb_packages.sh BUILD_DIR SOURCE_DIR VERSION
# Exit 77 (skipped) when dpkg-deb is missing: not a Debian system.
set -euo pipefail

build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
version=${3:?version}

if ! command -v dpkg-deb >/dev/null; then
  echo "deb_packages: skipped, dpkg-deb is missing (not a Debian system)"
  exit 77
fi
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/kelva-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

with_viewer=no
[[ -x $build/bin/kelvarineview ]] && with_viewer=yes

# The field of the control data: dpkg-deb -f.
field() { dpkg-deb -f "$1" "$2"; }

check_package() { # package file, package name
  local deb=$1 name=$2
  [[ -f $deb ]] || fail "no $(basename "$deb") among: $(ls "$work/out")"
  dpkg-deb -I "$deb" >"$work/$name.info" || fail "$name: dpkg-deb -I cannot read it"
  [[ $(field "$deb" Package) == "$name" ]] || fail "$name: Package is $(field "$deb" Package)"
  [[ $(field "$deb" Version) == "$version" ]] || fail "$name: Version is $(field "$deb" Version)"
  [[ $(field "$deb" Architecture) == "$arch" ]] || fail "$name: Architecture is $(field "$deb" Architecture)"
  [[ -n $(field "$deb" Section) ]] || fail "$name: no Section"
  local description
  description=$(field "$deb" Description)
  [[ $(wc -l <<<"$description") -ge 2 ]] || fail "$name: no long description: $description"
  # From dpkg-shlibdeps: every binary needs the C library.
  grep -Eq '(^|, )libc6( |,|$)' <<<"$(field "$deb" Depends)" ||
    fail "$name: Depends has no libc6 (shlibdeps not run?): $(field "$deb" Depends)"
  # As Debian's tools expect: a maintainer with an address, description lines that fit
  # a terminal, and a copyright file and changelog in the package's own folder.
  grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field "$deb" Maintainer)" ||
    fail "$name: Maintainer is not 'name <address>': $(field "$deb" Maintainer)"
  local long
  long=$(awk 'length > 80' <<<"$description")
  [[ -z $long ]] || fail "$name: description lines over 80 characters: $long"
  mkdir -p "$work/root-$name"
  dpkg-deb -x "$deb" "$work/root-$name" || fail "$name: dpkg-deb -x failed"
  local doc="$work/root-$name/usr/share/doc/$name"
  grep -q '^License: Expat$' "$doc/copyright" 2>/dev/null ||
    fail "$name: no copyright file with the licence in /usr/share/doc/$name"
  grep -Fq 'Permission is hereby granted' "$doc/copyright" || fail "$name: the copyright file lacks the licence's terms"
  [[ $(gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1) == "kelvarine ($version) "* ]] ||
    fail "$name: no changelog.gz for version $version in /usr/share/doc/$name"
}

# Installed files of a package, one per line, as dpkg lists them.
files_of() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort; }

stripped() { # file
  ! command -v file >/dev/null || file -L "$1" | grep -q ', stripped' || fail "$1 is not stripped"
}

# --- kelvarine: the generator, the setup program, manual pages and documents.
main_deb="$work/out/kelvarine_${version}_${arch}.deb"
check_package "$main_deb" kelvarine
root="$work/root-kelvarine"
expected=(/usr/bin/kelvarine /usr/bin/kelvarineconfig
  /usr/share/doc/kelvarine/README.md /usr/share/doc/kelvarine/examples/Kelva.txt
  /usr/share/doc/kelvarine/examples/kelva.cfg)
[[ -f $src/LICENSE ]] && expected+=(/usr/share/doc/kelvarine/LICENSE)
for page in "$src"/docs/man/*.[1-8]; do
  [[ -e $page ]] || continue
  name=$(basename "$page")
  [[ $name == kelvarineview.* ]] && continue
  expected+=("/usr/share/man/man${name##*.}/$name.gz")
done
for f in "${expected[@]}"; do
  [[ -f $root$f ]] || fail "kelvarine: no $f in the package; it holds: $(files_of "$main_deb" | tr '\n' ' ')"
done
files_of "$main_deb" | grep -q 'kelvarineview' && fail "kelvarine: holds the viewer"
grep -Eq 'libncursesw6|libtinfo6' <<<"$(field "$main_deb" Depends)" ||
  fail "kelvarine: Depends has no ncurses library: $(field "$main_deb" Depends)"
# The README as a user reads it where it is installed: its links lead to files of the
# package, its commands name the programs in /usr/bin, the nightly cron line among them.
doc=/usr/share/doc/kelvarine
readme="$root$doc/README.md"
grep -q '^# Kelvarine$' "$readme" || fail "kelvarine: the installed README.md has no title"
while IFS= read -r target; do
  [[ $target == *://* || $target == '#'* ]] && continue
  [[ -e $root$doc/$target ]] || fail "kelvarine: the installed README.md links to $target, which is not installed"
done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](//; s/)$//')
paths=$(grep -oE '[^ `(]*/bin/kelvarine(config|view)?\b' "$readme" | sort -u)
others=$(grep -v '^/usr/bin/' <<<"$paths" || true)
[[ -z $others ]] || fail "kelvarine: the installed README.md names the programs elsewhere: $others"
grep -Eq '^[0-9*]+ [0-9*]+ [0-9*]+ [0-9*]+ [0-9*]+ .* /usr/bin/kelvarine( |$)' "$readme" ||
  fail "kelvarine: the installed README.md has no cron line that runs /usr/bin/kelvarine"
! grep -En 'make (run|test|bench|package)|build/bin' "$readme" ||
  fail "kelvarine: the installed README.md tells of the source tree"
# The manual pages name the examples where the package puts them.
for page in man1/kelvarine.1 man1/kelvarineconfig.1 man5/kelvarine.5; do
  gzip -dc "$root/usr/share/man/$page.gz" | grep -Fq "$doc/examples" ||
    fail "kelvarine: $page does not name $doc/examples"
done
for program in kelvarine kelvarineconfig; do
  stripped "$root/usr/bin/$program"
  out=$(cd "$work" && "$root/usr/bin/$program" --version) || fail "unpacked $program --version failed"
  [[ $(head -1 <<<"$out") == "$program $version" ]] || fail "unpacked $program --version says: $out"
done

# --- kelvarine-view: the viewer alone, depending on kelvarine.
if [[ $with_viewer == yes ]]; then
  view_deb="$work/out/kelvarine-view_${version}_${arch}.deb"
  check_package "$view_deb" kelvarine-view
  root="$work/root-kelvarine-view"
  [[ -f $root/usr/bin/kelvarineview ]] || fail "kelvarine-view: no /usr/bin/kelvarineview"
  stripped "$root/usr/bin/kelvarineview"
  if [[ -e $src/docs/man/kelvarineview.1 ]]; then
    [[ -f $root/usr/share/man/man1/kelvarineview.1.gz ]] || fail "kelvarine-view: no manual page"
  fi
  others=$(files_of "$view_deb" |
    grep -Ev '^/usr/bin/kelvarineview$|^/usr/share/man/man1/kelvarineview\.1\.gz$|^/usr/share/doc/kelvarine-view/(copyright|changelog\.gz)$' || true)
  [[ -z $others ]] || fail "kelvarine-view: holds more than the viewer: $others"
  depends=$(field "$view_deb" Depends)
  grep -Fq "kelvarine (= $version)" <<<"$depends" || fail "kelvarine-view: does not depend on kelvarine: $depends"
  grep -q 'libansilove' <<<"$depends" || fail "kelvarine-view: no dependency on the picture library: $depends"
  out=$(cd "$work" && "$root/usr/bin/kelvarineview" --version) || fail "unpacked kelvarineview --version failed"
  [[ $(head -1 <<<"$out") == "kelvarineview $version" ]] || fail "unpacked kelvarineview --version says: $out"
fi

# --- Every file and archive member of a package carries one date: the changelog's, the
# last commit's or SOURCE_DATE_EPOCH.
dates_of() { # package file; its distinct dates, as seconds since 1970
  {
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time
    dpkg-deb --ctrl-tarfile "$1" | TZ=UTC tar -tv --full-time
  } | awk '{print $4 " " $5}' | sort -u | while read -r when; do TZ=UTC date -d "$when" +%s; done
  # The ar headers after the 8-byte magic: name 16, date 12, owner, group, mode 20,
  # size 10 and 2 closing bytes; each member padded to an even length.
  local offset=8 header size total
  total=$(stat -c %s "$1")
  while ((offset < total)); do
    header=$(dd if="$1" bs=1 skip="$offset" count=60 2>/dev/null)
    echo "${header:16:12}" | tr -d ' '
    size=$(tr -d ' ' <<<"${header:48:10}")
    offset=$((offset + 60 + size + size % 2))
  done
}
expect_dates() { # package file, seconds since 1970, where it comes from
  local dates
  dates=$(dates_of "$1" | sort -u)
  [[ $dates == "$2" ]] || fail "$(basename "$1"): dated $(tr '\n' ' ' <<<"$dates")instead of $2 ($3)"
}
# The folder is the top of a git checkout of its own.
git_checkout() { # folder
  command -v git >/dev/null && [[ $(git -C "$1" rev-parse --show-toplevel 2>/dev/null) == "$(cd "$1" && pwd -P)" ]]
}
changelog_date=$(dpkg-parsechangelog -l "$src/cmake/debian/changelog" -STimestamp)
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  date=$SOURCE_DATE_EPOCH from="SOURCE_DATE_EPOCH"
elif git_checkout "$src"; then
  date=$(git -C "$src" log -1 --format=%ct) from="the last commit"
else
  date=$changelog_date from="the changelog"
fi
for deb in "$work"/out/*.deb; do expect_dates "$deb" "$date" "$from"; done

# --- Two clean builds of the same sources in two other folders, one a git checkout
# without SOURCE_DATE_EPOCH, the other a plain folder with it: the same packages.
copy_sources() { # destination folder
  mkdir -p "$1"
  if git_checkout "$src"; then
    local file
    (cd "$src" && git ls-files -z --cached --others --exclude-standard) |
      while IFS= read -r -d '' file; do
        [[ -e $src/$file ]] && printf '%s\0' "$file"
      done | (cd "$src" && xargs -0 cp --parents -t "$1")
  else
    (cd "$src" && tar --exclude-vcs --exclude='./build*' --exclude=./run -cf - .) | tar -xf - -C "$1"
  fi
}
build_packages() { # source folder, build folder; the environment says the date
  if ! { cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF -DKELVA_BENCH=OFF -DKELVA_FUZZ=OFF &&
    cmake --build "$2" -j 4 && (cd "$2" && cpack); } >"$2.log" 2>&1; then
    cat "$2.log" >&2
    fail "the build in $2 failed"
  fi
}
epoch=1000000000 # 9 September 2001, 01:46:40 UTC: no date any other source gives
one="$work/one/kelvarine"
two="$work/the second folder/src/kelvarine-$version"
copy_sources "$one"
copy_sources "$two"
if command -v git >/dev/null; then
  git -C "$one" init -q
  git -C "$one" add -A
  GIT_AUTHOR_DATE="@$epoch +0000" GIT_COMMITTER_DATE="@$epoch +0000" \
    git -C "$one" -c user.name=builder -c user.email=builder@kelvarine.invalid commit -q -m sources
  (unset SOURCE_DATE_EPOCH && build_packages "$one" "$one/build")
else
  SOURCE_DATE_EPOCH=$epoch build_packages "$one" "$one/build"
fi
SOURCE_DATE_EPOCH=$epoch build_packages "$two" "$work/the second folder/build"
debs=$(cd "$one/build" && ls -- *.deb)
for deb in $debs; do
  expect_dates "$one/build/$deb" "$epoch" "the last commit"
  cmp -s "$one/build/$deb" "$work/the second folder/build/$deb" ||
    fail "$deb: two builds of the same sources differ: $(cmp "$one/build/$deb" "$work/the second folder/build/$deb")"
done
[[ $(tr '\n' ' ' <<<"$debs") == "$(cd "$work/the second folder/build" && ls *.deb | tr '\n' ' ')" ]] ||
  fail "two builds of the same sources give different packages"
# Neither a commit nor SOURCE_DATE_EPOCH: the changelog's date.
(unset SOURCE_DATE_EPOCH && cd "$work/the second folder/build" && cpack >/dev/null 2>&1) || fail "cpack without a date failed"
for deb in $debs; do expect_dates "$work/the second folder/build/$deb" "$changelog_date" "the changelog"; done

echo "deb_packages: ok ($(cd "$work/out" && ls *.deb | tr '\n' ' ')); two builds give the same bytes:" \
  "$(cd "$one/build" && sha256sum $debs | awk '{printf "%s %s, ", $2, $1}')"
