#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLK_TESTS=OFF -DLK_BENCH=OFF
cmake --build build/release --target larkhaven
exec build/release/larkhaven
