#!/usr/bin/env bash
# Installs what is needed, builds the Release program and starts it: the library window opens.
# Arguments are passed on ("--scan-json" prints the installed plug-ins as JSON instead). Set-up and
# build messages go to standard error, so standard output carries only what the program prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" >&2

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF >&2
cmake --build "$build" --parallel "$(nproc)" --target QELOrrelin >&2
exec "$build/Orrelin/QELOrrelin" "$@"
