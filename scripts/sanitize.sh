#!/usr/bin/env bash
# Builds the libraries, their unit tests and the fuzz targets with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/, runs
# every unit test of the libraries, then each fuzz target for a few seconds
# from its seed corpus (fuzz/corpus). Any sanitizer report fails the run.
#   bash scripts/sanitize.sh            (PARLAVISTA_FUZZ_SECONDS=N for longer fuzz runs)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
# Coverage for the fuzzers, in the code they reach; harmless in the unit tests.
flags="$flags -fsanitize=fuzzer-no-link"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPARLAVISTA_FUZZ=ON -DPARLAVISTA_FUZZ_SECONDS="${PARLAVISTA_FUZZ_SECONDS:-5}" >/dev/null

tests=(base_tests regex_tests prefilter_tests mt_tests normalize_tests phrases_tests lexicon_tests translate_tests
       functions_tests)
fuzzers=(fuzz_dataset fuzz_normalize fuzz_phrases fuzz_offline fuzz_assess fuzz_placeholders fuzz_mt_answer fuzz_resolve_asset
         fuzz_bridge)
cmake --build build-sanitize --target "${tests[@]}" "${fuzzers[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in "${tests[@]}"; do
  exe=$(find build-sanitize -type f -name "$t" -perm -u+x | head -n 1)
  # Each test program runs from its own folder, as under CTest.
  if ! (cd "$(dirname "$exe")" && "./$t" --gtest_brief=1 >"$t.log" 2>&1); then
    echo "sanitize: $t failed (build-sanitize log: $(dirname "$exe")/$t.log)" >&2
    tail -n 60 "$(dirname "$exe")/$t.log" >&2
    failed=1
  fi
done
ctest --test-dir build-sanitize -L fuzz --output-on-failure -j2 || failed=1
exit $failed
