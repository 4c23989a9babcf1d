"""Regenerates the official encyclopedia from the source tables and compares
it byte for byte with the committed asset.

Exit status: 0 when identical, 1 when they differ, 77 (skipped) when the
source folder is not present on this machine.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tooling import ASSETS_DIR, TOOLS_DIR, load_tool  # noqa: E402

SKIPPED = 77


def main():
    converter = load_tool("build-encyclopedia")
    sources = sys.argv[1] if len(sys.argv) > 1 else converter.DEFAULT_SOURCES
    if not os.path.isdir(sources):
        print(f"skipped: lexicon source folder not found at {os.path.normpath(sources)}")
        return SKIPPED
    committed = os.path.join(ASSETS_DIR, "dofus_official_encyclopedia.json")
    with tempfile.TemporaryDirectory() as tmp:
        outputs = []
        for run in (1, 2):
            out = os.path.join(tmp, f"run{run}.json")
            subprocess.run([sys.executable, os.path.join(TOOLS_DIR, "build-encyclopedia"),
                            "--sources", sources, "--output", out], check=True)
            with open(out, "rb") as handle:
                outputs.append(handle.read())
    with open(committed, "rb") as handle:
        expected = handle.read()
    if outputs[0] != outputs[1]:
        print("two runs of the converter gave different bytes")
        return 1
    if outputs[0] != expected:
        print(f"regenerated encyclopedia differs from {committed}; run tools/build-encyclopedia")
        return 1
    print(f"regenerated encyclopedia is identical to the committed asset ({len(expected)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
