#!/usr/bin/env bash
# Configures the project with the desktop host, the tests and the benchmarks
# switched off, through a pkg-config that refuses the host's GUI libraries and
# records every module asked for. Passes when the configure succeeds and not
# one GTK, WebKit or X11 lookup was made: the engine, the lexicon, the
# translation layer and the CLI build on a machine without them.
#   configure-without-host.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

real_pkg_config=$(command -v pkg-config)
cat >"$work/pkg-config" <<WRAPPER
#!/usr/bin/env bash
echo "\$*" >>"$work/asked"
case "\$*" in
  *webkit*|*gtk*|*x11*) exit 1 ;;
esac
exec "$real_pkg_config" "\$@"
WRAPPER
chmod +x "$work/pkg-config"
touch "$work/asked"

if ! PKG_CONFIG="$work/pkg-config" cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DPARLAVISTA_BUILD_HOST=OFF -DPARLAVISTA_BUILD_TESTS=OFF -DPARLAVISTA_BUILD_BENCH=OFF >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: the configure without the host failed"
  exit 1
fi
if grep -Eiq 'webkit|gtk|x11' "$work/asked"; then
  grep -Ei 'webkit|gtk|x11' "$work/asked"
  echo "FAIL: GUI libraries were looked up with the host switched off"
  exit 1
fi
for target in parlavista-cli parlavista_regex parlavista_chat parlavista_mt parlavista_lexicon parlavista_base; do
  if ! grep -q "^build [^:]*${target}[^:]*:" "$work/build/build.ninja"; then
    echo "FAIL: no build rule for $target"
    exit 1
  fi
done
if grep -q "host/parlavista:\|gtest\|benchmark" "$work/build/build.ninja"; then
  echo "FAIL: the host, a test or a benchmark is still built"
  exit 1
fi
echo "configured without the host; pkg-config modules: $(grep -o '[^ ]*$' "$work/asked" | grep -v '^--' | sort -u | tr '\n' ' ')"
