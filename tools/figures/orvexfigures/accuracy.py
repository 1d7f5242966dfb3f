"""The accuracy job: runs the accuracy program for every function, precision and kernel, draws the
relative error against x (one PNG per function and precision) and writes the tables of maximal
errors."""
import math
import os
import re
import subprocess

from .common import (FUNCTION_TITLES, FUNCTIONS, PRECISION_TITLES, PRECISIONS, fail, format_error, gnuplot,
                     image, machine_line, note, quote, splice)

# The kernels the accuracy program can call: (label, --arch, --exact). The plain kernels have no
# variants, so they are measured once.
KERNELS = [
    ("avx2 fast", "avx2", False),
    ("avx2 exact", "avx2", True),
    ("avx fast", "avx", False),
    ("avx exact", "avx", True),
    ("plain", "plain", False),
]
# Points rather than lines: neighbouring bins may jump between 0 and an ulp. The AVX tier is drawn
# as rings around the AVX2 dots, so where the two agree both show.
KERNEL_STYLES = {
    "avx2 fast": "pt 7 ps 0.5 lc rgb '#d62728'",
    "avx2 exact": "pt 7 ps 0.5 lc rgb '#1f5fbf'",
    "avx fast": "pt 6 ps 0.8 lc rgb '#ff9f40'",
    "avx exact": "pt 6 ps 0.8 lc rgb '#5fb8ff'",
    "plain": "pt 1 ps 0.5 lc rgb '#222222'",
}

# The measured intervals of --min/--max. For exp, sigm and tanh they are intervals of x; the log
# kernel is evaluated at x = exp(p) for p in the interval. Each interval keeps every result (for log
# every input) a normal number of its precision, so that the maximum describes the kernel on its
# ordinary inputs, not its underflow; the second table covers the tool's default interval, which
# does reach underflow, subnormals and overflow. The tool divides by |t| + 1e-100, which turns its
# measure into an absolute error for double results below about 1e-100 (exp(x) for x < -230), so
# double exp starts at -200.
INTERVALS = {
    ("exp", "f32"): (-87, 88), ("exp", "f64"): (-200, 709),
    ("log", "f32"): (-87, 88), ("log", "f64"): (-708, 709),
    ("sigm", "f32"): (-20, 20), ("sigm", "f64"): (-20, 20),
    ("tanh", "f32"): (-10, 10), ("tanh", "f64"): (-10, 10),
}
DEFAULT_INTERVAL = (-100, 100)
# tanh is 2 / (1 + e^-2x) - 1: near 0 its absolute error is that of a value near 1, so its relative
# error grows as x approaches 0, closer than the grid of INTERVALS comes.
NEAR_ZERO = ("tanh", (-0.001, 0.001))
COUNT = 200000        # steps per run: COUNT + 1 points
POINTS_PER_BIN = 500  # the plots draw the maximum of each run of this many neighbouring points
# Where an error of exactly 0 is drawn on the logarithmic axis, below any non-zero error of the
# precision (half an ulp is at least 2^-25 resp. 2^-54 relative).
FLOORS = {"f32": 1e-9, "f64": 1e-18}


def accuracy_arguments(tool, func, precision, kernel, interval, print_rows):
    _, arch, exact = kernel
    args = [tool, "--func", func, "--min", str(interval[0]), "--max", str(interval[1]), "--count", str(COUNT),
            "--arch", arch]
    if exact:
        args.append("--exact")
    if precision == "f64":
        args.append("--double")
    if print_rows:
        args.append("--print")
    return args


MAXIMUM = re.compile(r"^Maximum relative error: (\S+)$")


def run_accuracy(args):
    """Runs the tool; returns (maximum, rows) or None when the tool refuses the tier."""
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode == 1 and result.stderr.startswith("requirement"):
        return None
    if result.returncode != 0:
        fail(f"{' '.join(args)} exited with {result.returncode}: {result.stderr.strip()}")
    lines = result.stdout.splitlines()
    match = MAXIMUM.match(lines[-1]) if lines else None
    if not match:
        fail(f"{' '.join(args)}: no result line")
    return float(match.group(1)), lines[1:-1] if "--print" in args else []


def bin_maxima(rows, floor):
    """Per bin of neighbouring points: the point of the largest error (NaN errors left out)."""
    points = []
    best = None
    for i, row in enumerate(rows):
        x, _, _, r = (float(v) for v in row.split("\t"))
        if not math.isnan(r) and (best is None or r > best[1]):
            best = (x, r)
        if (i + 1) % POINTS_PER_BIN == 0 or i + 1 == len(rows):
            if best is not None:
                points.append((best[0], max(best[1], floor)))
            best = None
    return points


def interval_text(func, interval):
    lo, hi = interval
    return f"x = e<sup>p</sup>, p ∈ [{lo}, {hi}]" if func == "log" else f"[{lo}, {hi}]"


def accuracy_plot(func, precision, curves, out_dir, data_dir):
    """One PNG: the binned relative error of every kernel against x."""
    name = f"accuracy-{func}-{precision}"
    data = os.path.join(data_dir, name + ".dat")
    with open(data, "w") as f:
        for label, points in curves:
            f.write(f"# {label}\n")
            f.writelines(f"{x:.9g}\t{r:.6g}\n" for x, r in points)
            f.write("\n\n")
    floor = FLOORS[precision]
    top = max((r for _, points in curves for _, r in points), default=1.0)
    top_exponent = math.ceil(math.log10(max(top, floor * 10))) + 1
    png = os.path.join(out_dir, name + ".png")
    lo, hi = INTERVALS[(func, precision)]
    plots = ", ".join(
        f"{quote(data)} index {i} using 1:2 with points {KERNEL_STYLES[label]} title '{label}'"
        for i, (label, _) in enumerate(curves))
    xlabel = "input x = e^p (logarithmic)" if func == "log" else "input x"
    script = f"""
set terminal pngcairo size 800,500 font 'DejaVu Sans,10' noenhanced
set output {quote(png)}
set title "{FUNCTION_TITLES[func]}, {PRECISION_TITLES[precision]}: relative error against the system library"
set xlabel "{xlabel}"
set ylabel "relative error (maximum per {POINTS_PER_BIN} neighbouring points)"
set logscale y
set yrange [{floor / 3:g}:1e{top_exponent}]
set format y '1e%T'
set ytics add ('0' {floor:g})
set grid ytics xtics lc rgb '#dddddd'
set key outside right top vertical
set border 3
set tics nomirror
{"set logscale x" if func == "log" else f"set xrange [{lo}:{hi}]"}
{"set format x '1e%T'; set mxtics 1" if func == "log" else ""}
plot {plots}
"""
    gnuplot(script, png)
    return png


def run(args):
    machine = machine_line(args.build)
    measured = {}   # (func, precision, kernel label) -> max on INTERVALS
    wide = {}       # the same on DEFAULT_INTERVAL
    near = {}       # (precision, kernel label) -> max of NEAR_ZERO's function on its interval
    pngs = []
    for func in FUNCTIONS:
        for precision, _ in PRECISIONS:
            curves = []
            for kernel in KERNELS:
                label = kernel[0]
                run = run_accuracy(accuracy_arguments(args.tool, func, precision, kernel,
                                                      INTERVALS[(func, precision)], True))
                if run is None:
                    measured[(func, precision, label)] = None
                    wide[(func, precision, label)] = None
                    near[(precision, label)] = None
                    continue
                measured[(func, precision, label)] = run[0]
                curves.append((label, bin_maxima(run[1], FLOORS[precision])))
                run = run_accuracy(accuracy_arguments(args.tool, func, precision, kernel, DEFAULT_INTERVAL, False))
                wide[(func, precision, label)] = run[0]
                if func == NEAR_ZERO[0]:
                    run = run_accuracy(accuracy_arguments(args.tool, func, precision, kernel, NEAR_ZERO[1], False))
                    near[(precision, label)] = run[0]
            pngs.append((func, precision, accuracy_plot(func, precision, curves, args.out, args.data)))
            note(pngs[-1][2])

    columns = [(func, precision) for func in FUNCTIONS for precision, _ in PRECISIONS]

    def table(values, header_of, columns=columns):
        lines = ["| kernel | " + " | ".join(header_of(f, p) for f, p in columns) + " |",
                 "|---|" + "---:|" * len(columns)]
        for label, _, _ in KERNELS:
            lines.append(f"| {label} | " + " | ".join(format_error(values[(f, p, label)]) for f, p in columns) + " |")
        return "\n".join(lines)

    near_func, near_interval = NEAR_ZERO
    near_columns = [(near_func, precision) for precision, _ in PRECISIONS]
    near_values = {(near_func, p, label): v for (p, label), v in near.items()}

    points = f"{COUNT + 1:,}".replace(",", " ")
    exp_lo = INTERVALS[("exp", "f64")][0]
    near_step = min((hi - lo) / COUNT for (f, _), (lo, hi) in INTERVALS.items() if f == near_func)
    lo, hi = DEFAULT_INTERVAL
    body = f"""
Regenerate with `{args.command}`.
{machine}

Maximal relative error |a − t| / |t| of each kernel against the system library's double-precision
function t, from `accuracy --print --count {COUNT}` ({points} evenly spaced points per interval; the
header names the interval). In single precision the input and the reference are rounded to float
first, so 0 means every result was the float nearest to the reference. Each interval keeps every
result (for log every input) a normal number, so this is the error on ordinary inputs. The tool
divides by |t| + 1e-100, an absolute error for double results below about 1e-100, so double exp is
measured from {exp_lo} (e<sup>{exp_lo}</sup> ≈ {math.exp(exp_lo):.1e}) on. The plain log calls the system
library's log, hence its 0:

{table(measured, lambda f, p: f"{f} {p}<br>{interval_text(f, INTERVALS[(f, p)])}")}

The same kernels over the tool's default interval [{lo}, {hi}] ({points} points), which also reaches
results that underflow to subnormals or zero, subnormal inputs of log, and overflow (a NaN error, such
as ∞ against ∞, does not count):

{table(wide, lambda f, p: f"{f} {p}<br>{interval_text(f, DEFAULT_INTERVAL)}")}

{near_func} close to 0: it is computed as 2 / (1 + e<sup>−2x</sup>) − 1, so its absolute error there is
that of a value near 1 and its relative error grows as x approaches 0 (the grid above comes no
closer to 0 than {near_step:g}):

{table(near_values, lambda f, p: f"{f} {p}<br>{interval_text(f, near_interval)}", near_columns)}

The plots draw, for every run of {POINTS_PER_BIN} neighbouring points of the first table's runs, the
largest relative error; an error of exactly 0 is drawn at the line marked 0.

""" + "\n\n".join(image(f"{FUNCTION_TITLES[f]}, {PRECISION_TITLES[p]}: relative error against x", png, args.page)
                  for f, p, png in pngs)
    splice(args.page, "accuracy", body)
    print(body)
