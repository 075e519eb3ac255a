#!/usr/bin/env bash
# The README's "Layout of the source" table names every folder of the tree: each as
# `FOLDER/`, where a row `PARENT/NAME/` stands for every folder right under PARENT.
#   bash source_layout.sh SOURCE_DIR
set -euo pipefail
src=$(cd "${1:?source folder}" && pwd)
cd "$src"

rows=$(sed -n '/^## Layout of the source/,/^## /p' README.md | grep -o '^| `[^`]*/`' | sed 's/^| `//; s/`$//')
[[ -n $rows ]] || { echo "FAIL: README.md has no layout table" >&2; exit 1; }

# The folders that hold tracked files (every folder, outside a git checkout), without
# build and demo folders.
if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
  folders=$(git ls-files --cached --others --exclude-standard | grep / | sed 's|/[^/]*$||' |
    awk -F/ '{p=""; for (i = 1; i <= NF; i++) { p = p $i "/"; print p }}' | sort -u)
else
  folders=$(find . -mindepth 1 -type d ! -path './.git*' ! -path './build*' ! -path './run*' |
    sed 's|^\./||; s|$|/|' | sort)
fi

missing=()
while IFS= read -r folder; do
  found=no
  while IFS= read -r row; do
    if [[ $row == "$folder" ]]; then found=yes; break; fi
    if [[ $row == */NAME/ && $folder == "${row%NAME/}"* ]]; then
      rest=${folder#"${row%NAME/}"}
      [[ $rest != */*/ ]] && { found=yes; break; }
    fi
  done <<<"$rows"
  [[ $found == yes ]] || missing+=("$folder")
done <<<"$folders"

stale=()
while IFS= read -r row; do
  [[ $row == */NAME/ ]] && row=${row%NAME/}
  [[ -d $row ]] || stale+=("$row")
done <<<"$rows"

[[ ${#missing[@]} -eq 0 ]] || echo "FAIL: the layout table does not name: ${missing[*]}" >&2
[[ ${#stale[@]} -eq 0 ]] || echo "FAIL: the layout table names folders that do not exist: ${stale[*]}" >&2
[[ ${#missing[@]} -eq 0 && ${#stale[@]} -eq 0 ]] || exit 1
echo "source_layout: ok ($(wc -l <<<"$folders") folders)"
