# shellcheck shell=bash disable=SC2034  # it sets variables for the scripts that source it
# Sourced by the test scripts with their arguments: when these begin with
#   --emulator EMULATOR BITS
# the program is built for another architecture and runs under EMULATOR, qemu-user and its
# options as one argument of words; the three arguments are taken off, and these are set:
#   emulator       the command to put before the program, word by word (empty natively)
#   address_bits   BITS, the size of the guest's addresses: 32 or 64 (empty natively)
emulator=() address_bits=
if [ "${1:-}" = --emulator ]; then
  read -ra emulator <<< "$2"
  address_bits=$3
  shift 3
fi
