#!/usr/bin/env bash
# Makes the README's screenshot, docs/screenshot.png, afresh with the project's screenshot tool:
# a free-play train at noon, the whole play screen at 1280 x 800, drawn offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLK_TESTS=OFF -DLK_BENCH=OFF
cmake --build build/release --target topshot
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
SDL_VIDEODRIVER=offscreen build/release/tools/topshot/topshot "$shots"
mkdir -p docs
cp "$shots/play_train_noon.png" docs/screenshot.png
