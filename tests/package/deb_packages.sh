#!/usr/bin/env bash
# The Debian packages of the build: CPack makes them into a scratch folder, and each is
# checked as dpkg sees it (control data with dpkg-deb -I, files with dpkg-deb -x into a
# scratch root), and the unpacked programs run.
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
cmp -s "$root/usr/share/doc/kelvarine/README.md" "$src/README.md" || fail "kelvarine: README.md differs"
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

echo "deb_packages: ok ($(cd "$work/out" && ls *.deb | tr '\n' ' '))"
