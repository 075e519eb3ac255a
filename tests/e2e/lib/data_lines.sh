# Sourced by the end-to-end scripts that read the data files the programs leave: a line
# as the programs themselves read it, not as sed or bash would. A line ends at a CR (an
# LF right after it belongs to the line end); a lone LF is an ordinary byte, so a
# Ctrl-J typed into a field stays inside its line; a Ctrl-Z (byte 26) ends the file
# wherever it stands; a line is cut at 255 characters; past the end every line is empty.

# Sets the variable VAR to line N of FILE (counted from 1), byte for byte.
read_data_line() { # VAR FILE N
  local -n into=$1
  # The value ends in a '|' of its own: a command substitution would drop a line's
  # trailing LFs.
  into=$(LC_ALL=C awk -v want="$3" '
    BEGIN { RS = "\r"; found = "" }
    {
      if (NR > 1) sub(/^\n/, "")
      cut = index($0, "\032")
      if (cut) $0 = substr($0, 1, cut - 1)
      if (NR == want) { found = substr($0, 1, 255); exit }
      if (cut) exit
    }
    END { printf "%s|", found }' "$2")
  into=${into%|}
}
