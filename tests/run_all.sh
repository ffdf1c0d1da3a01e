#!/usr/bin/env bash
# Builds and runs every test of packet-filter, one build tree per configuration under build/.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Linux build: unit and end-to-end tests"
cmake --workflow --preset test
