#!/usr/bin/env python3
"""Times the package's ufuncs against numpy, scipy, numexpr and torch on the same arrays.

  bench.py run [--json FILE] [--rounds N]
  PYTHONPATH=tools/figures bench.py publish --json FILE --build DIR --out DIR --page FILE --command TEXT

run: orvex.exp, log, sigmoid and tanh in each class (the default, orvex.fast, orvex.exact)
against numpy's own (np.exp, np.log, np.tanh, scipy.special.expit for the sigmoid), numexpr
(numexpr.evaluate of exp(x), log(x), 1 / (1 + exp(-x)), tanh(x)) and torch (torch.exp, log,
sigmoid, tanh on torch.from_numpy views), at 8, 1024 and 2^20 elements in float32 and float64,
every call writing into a preallocated out; at 8 elements also numpy and orvex.fast each
returning a new array. numexpr and torch run single-threaded (numexpr.set_num_threads(1),
torch.set_num_threads(1)), as numpy and orvex do. Peers that are not installed are left out.
The candidates of one cell are timed in turn, round after round in a shuffled order, in one
process, so that a drift of the machine's speed reaches all of them alike; each figure is the
best of the rounds, the one least disturbed by other work on the machine. It prints the tables
and writes the JSON. The package must be importable (PYTHONPATH=<build>/python/package).
publish: draws the speed-ups as a PNG and writes the tables into the measurements page
(docs/measurements.md) between the markers <!-- figures:python:begin --> and
<!-- figures:python:end -->, with gnuplot and the helpers of the package tools/figures/orvexfigures,
which must be importable (tools/figures.sh puts tools/figures on PYTHONPATH).
"""
import argparse
import datetime
import json
import os
import random
import sys
import timeit

SMALL, MIDDLE, BIG = 8, 1024, 1 << 20
SIZES = [SMALL, MIDDLE, BIG]
DTYPES = ["float32", "float64"]
FUNCTIONS = ["exp", "log", "sigmoid", "tanh"]
NUMPY_NAMES = {"exp": "np.exp", "log": "np.log", "sigmoid": "scipy.special.expit", "tanh": "np.tanh"}
CLASSES = ["orvex", "orvex.fast", "orvex.exact"]
PEERS = ["numexpr", "torch"]
# At 8 elements into an out, orvex.fast may take at most this many times numpy's time.
SMALL_LIMIT = 1.1
CALL_SECONDS = 0.002  # roughly the time of one sample of one candidate


def inputs(np, function, dtype, n):
    """The ranges of the peer benchmark: exp where its result is finite and normal, log over
    positive normals across the exponent range, sigmoid and tanh where they are not saturated."""
    rng = np.random.default_rng(20240611 + FUNCTIONS.index(function))
    limit = 80.0 if dtype == "float32" else 700.0
    if function == "exp":
        x = rng.uniform(-limit, limit, n)
    elif function == "log":
        x = np.exp(rng.uniform(-limit, limit, n))
    else:
        x = rng.uniform(-10, 10, n)
    return x.astype(dtype)


def peers():
    """The installed peers, single-threaded: {name: module}."""
    found = {}
    try:
        import numexpr
        numexpr.set_num_threads(1)
        found["numexpr"] = numexpr
    except ImportError:
        pass
    try:
        import torch
        torch.set_num_threads(1)
        found["torch"] = torch
    except ImportError:
        pass
    return found


def candidates(np, orvex, expit, others, function, with_out):
    theirs = {"exp": np.exp, "log": np.log, "sigmoid": expit, "tanh": np.tanh}[function]
    classes = {"orvex": orvex, "orvex.fast": orvex.fast, "orvex.exact": orvex.exact}
    if not with_out:
        return {"numpy": lambda x, o: theirs(x), "orvex.fast": lambda x, o: orvex.fast.__dict__[function](x)}
    calls = {"numpy": lambda x, o: theirs(x, out=o)}
    for name, namespace in classes.items():
        calls[name] = (lambda u: lambda x, o: u(x, out=o))(getattr(namespace, function))
    if "numexpr" in others:
        evaluate = others["numexpr"].evaluate
        text = {"exp": "exp(x)", "log": "log(x)", "sigmoid": "1 / (1 + exp(-x))", "tanh": "tanh(x)"}[function]
        calls["numexpr"] = lambda x, o: evaluate(text, local_dict={"x": x}, out=o)
    if "torch" in others:
        torch = others["torch"]
        call = {"exp": torch.exp, "log": torch.log, "sigmoid": torch.sigmoid, "tanh": torch.tanh}[function]
        views = {}

        def with_torch(x, o):
            key = (id(x), id(o))
            if key not in views:
                views[key] = (torch.from_numpy(x), torch.from_numpy(o))
            tx, to = views[key]
            call(tx, out=to)
        calls["torch"] = with_torch
    return calls


def time_cell(calls, x, out, rounds):
    """The best seconds per call of each candidate, sampled in turn."""
    per_sample = {}
    for name, call in calls.items():
        call(x, out)  # warm up, fault the pages in
        once = timeit.Timer(lambda: call(x, out)).timeit(3) / 3
        per_sample[name] = max(1, int(CALL_SECONDS / max(once, 1e-9)))
    samples = {name: [] for name in calls}
    names = list(calls)
    for _ in range(rounds):
        random.shuffle(names)
        for name in names:
            call, number = calls[name], per_sample[name]
            samples[name].append(timeit.Timer(lambda: call(x, out)).timeit(number) / number)
    return {name: min(values) for name, values in samples.items()}


def run(args):
    # The script's own directory holds the package's sources without the extension module; the
    # built package comes from PYTHONPATH.
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path[:] = [p for p in sys.path if os.path.abspath(p or ".") != here]
    import numpy as np
    import scipy.special
    import orvex
    others = peers()
    cells = []
    started = datetime.datetime.now(datetime.timezone.utc)
    load = os.getloadavg()[0]
    for n in SIZES:
        for dtype in DTYPES:
            for function in FUNCTIONS:
                x = inputs(np, function, dtype, n)
                out = np.empty_like(x)
                for with_out in ([True, False] if n == SMALL else [True]):
                    seconds = time_cell(candidates(np, orvex, scipy.special.expit, others, function, with_out), x,
                                        out, args.rounds)
                    cells.append({"function": function, "dtype": dtype, "n": n, "out": with_out, "seconds": seconds})
                    print(f"bench.py: {function} {dtype} {n} {'out' if with_out else 'new'}: " +
                          ", ".join(f"{k} {v * 1e9:.0f} ns" for k, v in seconds.items()), file=sys.stderr)
    versions = {name: module.__version__ for name, module in others.items()}
    result = {"date": started.isoformat(), "load_avg": load, "tier": orvex.tier(), "version": orvex.__version__,
              "numpy": np.__version__, "scipy": scipy.__version__, "peers": versions,
              "python": sys.version.split()[0], "rounds": args.rounds, "cells": cells}
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    print(tables(result))


def find(result, function, dtype, n, with_out):
    for cell in result["cells"]:
        if (cell["function"], cell["dtype"], cell["n"], cell["out"]) == (function, dtype, n, with_out):
            return cell["seconds"]
    return None


def tables(result):
    shown = [p for p in PEERS if p in result.get("peers", {})]
    columns = ["numpy"] + shown + CLASSES
    lines = ["Elements per nanosecond (higher is better) into a preallocated out, and numpy's time over",
             "orvex's in the fast and the default class (\* marks a cell where orvex.fast is not ahead of numpy):",
             "",
             "| function | dtype | n | numpy's | " + " | ".join(columns) + " | fast / numpy | default / numpy |",
             "|---|---|---:|---|" + "---:|" * (len(columns) + 2)]
    for function in FUNCTIONS:
        for dtype in DTYPES:
            for n in (MIDDLE, BIG):
                s = find(result, function, dtype, n, True)
                if s is None:
                    continue
                rates = " | ".join(f"{n / s[c] / 1e9:.2f}" for c in columns)
                fast, default = s["numpy"] / s["orvex.fast"], s["numpy"] / s["orvex"]
                mark = "" if fast > 1 else "\*"
                lines.append(f"| {function} | {dtype} | {n} | `{NUMPY_NAMES[function]}` | {rates} "
                             f"| **{fast:.2f}x**{mark} | {default:.2f}x |")
    lines += ["",
              f"At {SMALL} elements, nanoseconds per call (lower is better) into a preallocated out and returning a",
              f"new array, and orvex.fast's time over numpy's (asked into an out: at most {SMALL_LIMIT:g}):",
              "",
              "| function | dtype | numpy, out | orvex.fast, out | orvex, out | ratio fast | numpy, new "
              "| orvex.fast, new | ratio |",
              "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    for function in FUNCTIONS:
        for dtype in DTYPES:
            into, new = find(result, function, dtype, SMALL, True), find(result, function, dtype, SMALL, False)
            if into is None or new is None:
                continue
            lines.append(f"| {function} | {dtype} | {into['numpy'] * 1e9:.0f} | {into['orvex.fast'] * 1e9:.0f} "
                         f"| {into['orvex'] * 1e9:.0f} | {into['orvex.fast'] / into['numpy']:.2f} "
                         f"| {new['numpy'] * 1e9:.0f} | {new['orvex.fast'] * 1e9:.0f} "
                         f"| {new['orvex.fast'] / new['numpy']:.2f} |")
    return "\n".join(lines)


def load_figures_helpers():
    """orvexfigures.common, for the machine line, the page's marker sections and gnuplot."""
    try:
        from orvexfigures import common
    except ImportError:
        sys.exit("bench.py: publish needs the package orvexfigures: run it with PYTHONPATH=tools/figures "
                 "(tools/figures.sh does)")
    return common


def publish(args):
    figures = load_figures_helpers()
    with open(args.json) as f:
        result = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    data = os.path.splitext(args.json)[0] + ".dat"
    with open(data, "w") as f:
        f.write("# label\tfast_big\tdefault_big\tfast_middle\tfast_small_out\n")
        for function in FUNCTIONS:
            for dtype in DTYPES:
                b, m, so = (find(result, function, dtype, BIG, True), find(result, function, dtype, MIDDLE, True),
                            find(result, function, dtype, SMALL, True))
                f.write(f"\"{function} {dtype.replace('float', 'f')}\"\t{b['numpy'] / b['orvex.fast']:.4f}\t"
                        f"{b['numpy'] / b['orvex']:.4f}\t{m['numpy'] / m['orvex.fast']:.4f}\t"
                        f"{so['numpy'] / so['orvex.fast']:.4f}\n")
    png = os.path.join(args.out, "python-speedup.png")
    script = f"""
set terminal pngcairo size 900,520 font 'DejaVu Sans,10' noenhanced
set output {figures.quote(png)}
set title "Python package: numpy's time over orvex's on the same array (higher is better; 1 = as fast)"
set ylabel "speed-up over numpy / scipy (logarithmic)"
set logscale y
set yrange [0.2:30]
set ytics ('0.25' 0.25, '0.5' 0.5, '1' 1, '2' 2, '5' 5, '10' 10, '20' 20)
set style data histogram
set style histogram cluster gap 1
set style fill solid 0.85 noborder
set boxwidth 0.9
set grid ytics lc rgb '#dddddd'
set key below horizontal
set border 3
set tics nomirror
set xtics scale 0
plot {figures.quote(data)} using 2:xtic(1) title '2^20 elements, orvex.fast' lc rgb '#1f5fbf', \\
     '' using 3 title '2^20 elements, orvex (default)' lc rgb '#7fa8e0', \\
     '' using 4 title '1024 elements, orvex.fast' lc rgb '#ff9f40', \\
     '' using 5 title '8 elements into out, orvex.fast' lc rgb '#ffd19a', \\
     1 with lines lc rgb '#222222' dt 2 notitle
"""
    figures.gnuplot(script, png)
    when = datetime.datetime.fromisoformat(result["date"])
    machine = figures.machine_line(args.build, when, result["load_avg"])
    peer_text = "".join(f", {name} {version}" for name, version in result.get("peers", {}).items())
    body = f"""
Regenerate with `{args.command}`.
{machine}
`python/bench.py`: orvex {result['version']} (tier {result['tier']}) against numpy {result['numpy']}, scipy
{result['scipy']}{peer_text} on Python {result['python']}, all single-threaded; the best of {result['rounds']}
rounds per figure, the candidates of a cell timed in turn in one process.

{tables(result)}

""" + figures.image("Python package: speed-up over numpy", png, args.page)
    figures.splice(args.page, "python", body)
    print(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command_name", required=True)
    r = sub.add_parser("run")
    r.add_argument("--json", help="where to write the results")
    r.add_argument("--rounds", type=int, default=25, help="samples per candidate (default 25)")
    p = sub.add_parser("publish")
    p.add_argument("--json", required=True)
    p.add_argument("--build", required=True, help="the build directory (for the compiler's name)")
    p.add_argument("--out", required=True, help="directory of the PNG")
    p.add_argument("--page", "--readme", dest="page", required=True,
                   help="the Markdown page whose marker section receives the tables (docs/measurements.md)")
    p.add_argument("--command", required=True, help="the command line that regenerates the table")
    args = parser.parse_args()
    if args.command_name == "run":
        if args.rounds < 1:
            parser.error("--rounds must be at least 1")
        run(args)
    else:
        publish(args)


if __name__ == "__main__":
    main()
