#!/usr/bin/env bash
# Runs packet-filter on a case whose packet file is made far larger on the spot than any file the
# repository could hold, and checks that memory stays bounded by what the report shows.
#   large_inputs_test.sh [--emulator EMULATOR | --wine PREFIX] PROGRAM CASE_DIR KIND
# (see harness.sh), with CASE_DIR/expected.txt as the case's report. The program runs under an
# address-space limit (ulimit -v) of 256 MiB; a 64-bit program under an emulator shares it with
# qemu-user, which takes about 256 MiB for itself, so there the limit is 512 MiB. A 32-bit
# program, under Wine or an emulator, has its own 4 GiB address space as its bound (qemu-user
# needs all of it reserved up front, so no limit can be set there).
# KIND is one of:
#   nul_tail     3 GiB of NUL bytes (sparse) straight after the packet file's last token. A field
#                keeps nothing after a NUL, so the report is the case's own, byte for byte.
#   over_memory  the packet file is a FIFO fed one token larger than the program can hold: 768 MiB
#                in 256 MiB, 3 GiB for a 32-bit program. The run ends with status 0 and nothing on
#                standard error; the configuration section is whole, and the input section holds
#                a prefix of the token as its only field.
#   file_tokens  (64-bit only) the packet file is a regular file of long tokens, 150 MiB, then
#                60 MiB and 100 MiB, then 70 MiB and 100 MiB: each must be held and shown whole,
#                which fits only if the program takes the room for a token once, as far as the
#                file tells, and gives back what it did not use. After 70 MiB, a token that grew
#                by doubling, or took more room than the file has left, would not fit.
#   endless_nul  (not under Wine) the packet file is /dev/zero: one endless token of NUL bytes,
#                which costs no memory, so the program is still reading it after 3 s, with nothing
#                on standard error.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
expected=$(as_written "$2/expected.txt")
lay_out_inputs "$2"
kind=$3
packets=$(input_path kivinput.txt)
limit_kib=262144

thirty_two_bits=
if [ -n "$wine_prefix" ] || [ "$address_bits" = 32 ]; then
  thirty_two_bits=1
else
  if [ -n "$address_bits" ]; then limit_kib=$((2 * limit_kib)); fi
  # shellcheck disable=SC2016  # expanded by the inner shell, which gets the limit as $0
  run=(bash -c 'ulimit -v "$0" && exec "$@"' "$limit_kib" "${run[@]}")
fi

# check_run: runs the program with a newline on standard input and checks its status and
# standard error.
check_run() {
  local status=0
  (cd "$work" && exec "${run[@]}" <<< '' > .stdout 2> .stderr) || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
  [ ! -s "$work/.stderr" ] || { echo "unexpected standard error:"; head -c 2000 "$work/.stderr"; exit 1; }
}

# report_of FIELD...: the case's report with FIELD... as its only packet fields, each blocked by
# no rule: the case's configuration section, an input section of those fields, and the
# blocked-packet heading.
report_of() {
  local field
  sed -n '/^Reading INPUT FILE/q; p' "$expected"
  sed -n '/^Reading INPUT FILE/{N;N;p;q}' "$expected"
  for field in "$@"; do printf '\t%s%s' "$field" "$eol"; done
  printf '%s%s' "$eol" "$eol"
  sed -n '/^FILTERED/{N;N;p;q}' "$expected"
}

case "$kind" in
  nul_tail)
    truncate -s -1 "$packets"  # the final line end, so that the NUL bytes join the last token
    truncate -s 3G "$packets"
    check_run
    cmp "$expected" "$work/.stdout" || { echo "report differs from $expected"; exit 1; }
    ;;
  over_memory)
    if [ -n "$thirty_two_bits" ]; then size=$((3 << 30)); else size=$((768 << 20)); fi
    rm -f "$packets"
    mkfifo "$packets"
    set -m  # the writer gets a process group of its own, so that it can be ended whole
    (head -c "$size" /dev/zero | tr '\0' A > "$packets") 2> /dev/null &
    writer=$!
    set +m
    trap 'kill -- -"$writer" 2> /dev/null || true; rm -rf "$work"' EXIT
    check_run
    rm -f "$packets"  # under Wine it is in the prefix's drive C, not in $work
    # Squeezed to one A, the report must be that of a packet file holding A alone: the case's
    # rules block no record that starts with AA.
    report_of A > "$work/.squeezed"
    tr -s A < "$work/.stdout" | cmp - "$work/.squeezed" || {
      echo "report is not the configuration section and a prefix of the token"
      exit 1
    }
    held=$(($(wc -c < "$work/.stdout") - $(wc -c < "$work/.squeezed") + 1))
    [ "$held" -lt "$size" ] || { echo "the whole token was shown, not the prefix that fits"; exit 1; }
    echo "the input section shows $held of the token's $size characters"
    ;;
  file_tokens)
    # Each run's tokens as LETTER:MIB, a token of MIB MiB of LETTER.
    for tokens in A:150 "A:60 B:100" "A:70 B:100"; do
      : > "$packets"
      letters=() held=0
      for token in $tokens; do
        letters+=("${token%:*}")
        head -c "$((${token#*:} << 20))" /dev/zero | tr '\0' "${token%:*}" >> "$packets"
        printf '\n' >> "$packets"
        held=$((held + (${token#*:} << 20) - 1))
      done
      check_run
      # With each token squeezed to one letter, the report must be that of a packet file of
      # those letters (the case's rules block no record of them); and it must be longer by
      # exactly what the squeeze took away.
      report_of "${letters[@]}" | tr -s AB > "$work/.squeezed"
      tr -s AB < "$work/.stdout" | cmp - "$work/.squeezed" || {
        echo "tokens $tokens in a regular file: the report is not the tokens' own"
        exit 1
      }
      shown=$(($(wc -c < "$work/.stdout") - $(wc -c < "$work/.squeezed")))
      [ "$shown" -eq "$held" ] || {
        echo "tokens $tokens in a regular file: $shown of their characters shown, not $held"
        exit 1
      }
      echo "tokens $tokens in a regular file are shown whole"
    done
    ;;
  endless_nul)
    ln -sf /dev/zero "$packets"
    (cd "$work" && exec "${run[@]}" < /dev/null > .stdout 2> .stderr) &
    pid=$!
    trap 'kill "$pid" 2> /dev/null || true; rm -rf "$work"' EXIT
    sleep 3
    kill -0 "$pid" 2> /dev/null || { echo "the program ended while reading an endless token"; exit 1; }
    [ ! -s "$work/.stderr" ] || { echo "unexpected standard error:"; head -c 2000 "$work/.stderr"; exit 1; }
    ;;
  *)
    echo "unknown kind: $kind"
    exit 2
    ;;
esac
