#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, then starts the game (run), runs the game-services
# server on its embedded store (server; http://127.0.0.1:8787/, PORT, HOST and DATA_DIR change that),
# serves the web build through that server on http://127.0.0.1:8080/ (web; PORT and HOST change that) or
# runs every test (test).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libasound2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libglm-dev nlohmann-json3-dev libssl-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool jq
  clang libclang-rt-14-dev
  libboost1.81-dev libsqlite3-dev libcurl4-openssl-dev
  postgresql-15 redis-server libpq-dev libhiredis-dev
  fonts-comfortaa fonts-material-design-icons-iconfont)

# The web build's own: Debian's emscripten (with its node) and chromium for the browser tests.
WEB_PACKAGES=(emscripten nodejs cmake ninja-build libglm-dev nlohmann-json3-dev libstb-dev
  fonts-comfortaa fonts-material-design-icons-iconfont)
WEB_TEST_PACKAGES=(chromium)

install_missing() {  # install_missing [packages...] (default: the desktop's)
  local wanted=("$@") missing=()
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {  # build <dir> [cmake options...] [-- build options...]
  local dir=$1; shift
  local configure=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKARN_WERROR="${SKARN_WERROR:-OFF}" \
    "${configure[@]}" >/dev/null
  cmake --build "$dir" -j"$(nproc)" "$@"
}

# ctest runs each test case in a process of its own, which hides state that one boot leaves to the next:
# every test program also runs whole, in one process.
run_whole() {  # run_whole <build dir>
  local program
  for program in "$1"/tests/*_tests; do
    echo "Running $program whole"
    if [ "$(basename "$program")" = server_tests ]; then
      # The server's tests need their throwaway PostgreSQL cluster (ctest starts it as a fixture).
      bash tests/server/services.sh run "$program" --gtest_brief=1
    else
      "$program" --gtest_brief=1
    fi
  done
}

# Each fuzz target for a short fixed time on a scratch copy of its seed corpus (the seeds stay as they
# are). A finding stops the run with the failing input saved in build-asan/fuzz-findings/.
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
CHECK_FLAGS="-O1 -g1 -DNDEBUG"
# The WebAssembly build in build-web/, and the static folder of the page in build-web/dist/.
build_web() {  # build_web [cmake options...]
  install_missing "${WEB_PACKAGES[@]}"
  if ! command -v npm >/dev/null 2>&1; then install_missing npm; fi
  # Debian's emscripten finds its optimizer's packages (acorn) in Debian's node folder.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKARN_WERROR="${SKARN_WERROR:-OFF}" \
    -DSKARN_BUILD_TESTS=OFF -DSKARN_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build build-web -j"$(nproc)" --target skarn
  local module
  module=$(find build-web -name skarn.wasm -print | head -n 1)
  if [ -z "$module" ]; then
    echo "The web build made no skarn.wasm" >&2
    return 1
  fi
  node web/build-dist.mjs "$(dirname "$module")" build-web/dist
}

# The test programs compiled to WebAssembly and run whole under node (tests/WebTests.cmake), in the page's
# build tree (configured with the tests): they share its libraries, so only the tests themselves compile.
web_unit_tests() {
  install_missing googletest  # its sources, compiled for WebAssembly with the tests
  cmake --build build-web -j"$(nproc)"
  ctest --test-dir build-web --output-on-failure
}

# The page in a real browser: headless chromium driven through the DevTools protocol (tests/web).
web_tests() {
  install_missing "${WEB_TEST_PACKAGES[@]}"
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  node tests/web/run.mjs --dist build-web/dist --desktop build/app/skarn
  node tests/web/online.mjs --dist build-web/dist --server build/server/skarn-server --desktop build/app/skarn
  # Tens of desktop recordings (headless and in the window) replayed in the page, and the page's on the desktop.
  node tests/web/replays.mjs --dist build-web/dist --desktop build/app/skarn
}

fuzz() {
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: the fuzz targets are skipped."
    return 0
  fi
  # The targets come from the ASan build (built there with everything else).
  cmake --build build-asan -j"$(nproc)" --target skarn_save_fuzzer skarn_content_fuzzer skarn_replay_fuzzer \
    skarn_request_fuzzer
  mkdir -p build-asan/fuzz-findings
  local target
  for target in save content replay request; do
    local work log status=0
    work=$(mktemp -d)
    log=build-asan/fuzz-findings/${target}.log
    echo "Fuzzing the ${target} loader for ${FUZZ_SECONDS} s"
    # No allocation stacks (they cost more than the input itself): a finding is rerun with them, as
    #   build-asan/tests/fuzz/skarn_<target>_fuzzer <the input>
    ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0 build-asan/tests/fuzz/skarn_${target}_fuzzer \
      -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=4096 -print_funcs=0 -print_final_stats=1 \
      -dict=tests/fuzz/${target}.dict -artifact_prefix=build-asan/fuzz-findings/${target}- \
      "$work" tests/fuzz/corpus/${target} >"$log" 2>&1 || status=$?
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$log"
      echo "The ${target} fuzz target found a fault: the input is in build-asan/fuzz-findings/, the log in $log"
      return 1
    fi
    grep -E "^stat::number_of_executed_units" "$log" || true
  done
}

case "${1:-}" in
  run)
    install_missing
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: running the headless demo instead (about one simulated minute of autoplay)."
      # The bot plays on a record of its own, not on the player's save.
      demo_data=$(mktemp -d)
      trap 'rm -rf "$demo_data"' EXIT
      build/app/skarn --headless --autoplay --frames 3600 --progress --summary --data-dir "$demo_data"
      exit $?
    fi
    exec build/app/skarn
    ;;
  server)
    install_missing
    build build -- --target skarn-server skarn
    # The server prints the address it listens on; Ctrl+C stops it (the replays in progress finish).
    exec build/server/skarn-server --listen "${HOST:-127.0.0.1}:${PORT:-8787}" \
      --data-dir "${DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/skarn-server}"
    ;;
  web)
    build_web
    install_missing
    build build -- --target skarn-server skarn
    # The page and the game-services API from one origin.
    exec build/server/skarn-server --web-root build-web/dist --listen "${HOST:-127.0.0.1}:${PORT:-8080}" \
      --data-dir "${DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/skarn-server}"
    ;;
  test)
    install_missing
    # The project checks itself with warnings as errors.
    export SKARN_WERROR=ON
    export LIBGL_ALWAYS_SOFTWARE=1
    # The main build at the optimisation a packager builds (-O3): some warnings show only there.
    build build -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir build -j"$(nproc)" --output-on-failure
    run_whole build
    build_web -DSKARN_BUILD_TESTS=ON
    web_unit_tests
    web_tests
    # The checking builds compile lighter (-O1, line tables only): the checks do not need more, and it
    # keeps the whole command short on a two-core machine. The ASan build reads OpenGL's error flag after
    # every frame, as release builds do only after the first. It is clang's, for this machine's CPU (FMA
    # and wider vectors where it has them), so it is also the other build that recordings of the main one
    # (GCC, -O2, baseline x86-64) must replay on to the same state, and the other way round.
    # It also builds the fuzz targets (SKARN_FUZZ: every library instrumented for coverage too), which
    # saves a build of the whole engine for them.
    build build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSKARN_SANITIZE=ON -DSKARN_GL_CHECKS=ON \
      -DSKARN_FUZZ=ON -DSKARN_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$CHECK_FLAGS -march=native"
    ctest --test-dir build-asan -j"$(nproc)" --output-on-failure
    run_whole build-asan
    tools/cross-build-replays.sh build/app/skarn build-asan/app/skarn
    # ThreadSanitizer: only the platform tests are built, and only the thread tests (names with "Thread") run.
    build build-tsan -DSKARN_SANITIZE_THREAD=ON -DSKARN_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$CHECK_FLAGS" \
      -- --target platform_tests
    ctest --test-dir build-tsan -j"$(nproc)" --output-on-failure -R Thread
    fuzz
    ;;
  *)
    echo "usage: tools/setup.sh run|server|web|test" >&2
    exit 2
    ;;
esac
