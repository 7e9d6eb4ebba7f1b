#!/usr/bin/env bash
# Benchmark smoke run: a small corpus, one round. Fails only when a program fails.
# The full run: bench/run_bench.py --build build/release --sizes 1M,10M --rounds 5
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset release --target bench_engine md4c_driver quillory-render >/dev/null
python3 bench/run_bench.py --build build/release --sizes 256K --rounds 1
