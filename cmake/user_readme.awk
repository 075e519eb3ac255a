# The README as a user's document, for the documentation folder of an installed system:
#   awk -v bindir=/usr/bin -f user_readme.awk README.md > README.md
# Left out: the sections about the source tree (building, tests, benchmarks, the layout)
# and every other paragraph that names a file of the source tree or a `make` target.
# Commands name the programs where they are installed (bindir); pictures are looked for
# beside the README, where they are installed with it.

BEGIN {
  split("Quick start|Tests|Building and installing|Performance|Layout of the source", names, "|")
  for (i in names) source_section[names[i]] = 1
  block = ""
  printed = 0
}

function source_tree_prose(text) {
  return text ~ /`(bash )?(docs|tests|scripts|bench|fuzz|build|run)\// || text ~ /`make /
}

function flush(is_code) {
  if (block == "") return
  if (!dropping && (is_code || !source_tree_prose(block))) {
    gsub(/\/usr\/local\/bin\//, bindir "/", block)
    gsub(/\/path\/to\/build\/bin\//, bindir "/", block)
    gsub(/\]\(docs\//, "](", block)
    if (printed) printf "\n"
    printf "%s", block
    printed = 1
  }
  block = ""
}

# A fenced code block is one block, blank lines and all.
in_code {
  block = block $0 "\n"
  if ($0 ~ /^```/) { in_code = 0; flush(1) }
  next
}
/^```/ { flush(0); in_code = 1; block = $0 "\n"; next }
/^## / {
  flush(0)
  title = substr($0, 4)
  dropping = (title in source_section)
  block = $0 "\n"
  flush(0)
  next
}
/^[ \t]*$/ { flush(0); next }
{ block = block $0 "\n" }
END { flush(in_code) }
