#!/usr/bin/env python3
"""What DWG saves leave out: saves each drawing as DWG of every version with drawing-bench and
lists the warnings of each save, one line per version.

Usage: save_leftovers.py [--full] [FILE...]
Without files it takes the corpus's example_* drawings (DWG and DXF), so a DWG->DWG and a
DXF->DWG save of each. drawing-bench comes from $DRAWING_BENCH or build/bin of this checkout.
--full prints the warnings as the saves word them instead of in short.
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
VERSIONS = ["AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"]
# The writer's own range; earlier versions are named as not written rather than tried.
WRITTEN = VERSIONS[VERSIONS.index("AC1015"):]


def short(warning):
    """'3 MATERIAL left out: this program cannot write them to DWG AC1018' -> '3 MATERIAL'."""
    m = re.match(r"(\d+ \S+) left out: this program cannot write them", warning)
    if m:
        return m.group(1)
    m = re.match(r"(\d+ ACAD_TABLE) saved as inserts of their blocks", warning)
    if m:
        return m.group(1) + " as inserts"
    return warning


def save(bench, source, version, folder):
    out = os.path.join(folder, "saved.dwg")
    run = subprocess.run([bench, "convert", source, out, "--type", "dwg", "--version", version],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip() or f"drawing-bench failed ({run.returncode})"
    return json.loads(run.stdout)["warnings"], None


def main(argv):
    full = "--full" in argv
    files = [a for a in argv if a != "--full"]
    if not files:
        corpus = os.path.join(ROOT, "testdata", "corpus")
        files = sorted(glob.glob(os.path.join(corpus, "example_*.dwg")) +
                       glob.glob(os.path.join(corpus, "example_*.dxf")))
    bench = os.environ.get("DRAWING_BENCH", os.path.join(ROOT, "build", "bin", "drawing-bench"))
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for source in files:
            kind = "DWG" if source.lower().endswith(".dwg") else "DXF"
            print(f"{os.path.basename(source)} ({kind}->DWG)")
            for version in VERSIONS:
                if version not in WRITTEN:
                    print(f"  {version}: not written (the writer saves {WRITTEN[0]} to {WRITTEN[-1]})")
                    continue
                warnings, error = save(bench, source, version, folder)
                if error:
                    failed = True
                    print(f"  {version}: FAILED: {error}")
                    continue
                said = warnings if full else [short(w) for w in warnings]
                print(f"  {version}: " + ("; ".join(said) if said else "nothing left out"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
