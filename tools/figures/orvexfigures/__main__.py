"""python3 -m orvexfigures accuracy|throughput|ulp: one job, its section of the measurements page
and its PNGs. tools/figures.sh runs the jobs; see the package's docstring."""
import argparse
import os

from . import accuracy, throughput, ulp
from .common import fail

JOBS = {"accuracy": accuracy.run, "throughput": throughput.run, "ulp": ulp.run}


def main():
    parser = argparse.ArgumentParser(prog="orvexfigures",
                                     description="Draws the published figures and writes the measured tables.")
    sub = parser.add_subparsers(dest="part", required=True)
    a = sub.add_parser("accuracy", help="the accuracy program's relative errors")
    a.add_argument("--tool", required=True, help="the accuracy program")
    t = sub.add_parser("throughput", help="the peer benchmark's speeds")
    t.add_argument("--json", required=True, help="the peer benchmark's JSON")
    u = sub.add_parser("ulp", help="ulp_all's errors in ulps against the peer benchmark's speeds")
    u.add_argument("--tool", required=True, help="the ulp_all program")
    u.add_argument("--json", help="the peer benchmark's JSON, for the speed axis of the charts")
    u.add_argument("--float-samples", type=int, help="sampled floats instead of all 2^32")
    u.add_argument("--double-samples", type=int, help="sampled doubles (default: the tool's own)")
    u.add_argument("--reuse", action="store_true",
                   help="take the measurements of the last run from --data instead of measuring again "
                        "(to redraw the charts with the speeds of a newer peer benchmark run)")
    u.add_argument("--add", nargs="+", metavar="IMPL",
                   help="measure only these implementations (ulp_all's names) and put their rows into the "
                        "last run's measurements in --data, e.g. a newly added peer")
    for p in (a, t, u):
        p.add_argument("--build", required=True, help="the build directory (for the compiler's name)")
        p.add_argument("--data", required=True, help="directory for the intermediate data files")
        p.add_argument("--out", required=True, help="directory of the PNGs")
        p.add_argument("--page", required=True,
                       help="the Markdown page whose marker section receives the table (docs/measurements.md)")
        p.add_argument("--command", required=True, help="the command line that regenerates the table")
    args = parser.parse_args()
    if not os.path.isfile(args.page):
        fail(f"{args.page} does not exist")
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.data, exist_ok=True)
    JOBS[args.part](args)


if __name__ == "__main__":
    main()
