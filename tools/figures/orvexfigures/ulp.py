"""The ulp job: runs ulp_all (every orvex kernel and every peer over the same inputs) for every
function and precision, writes the table of maximal errors in ulps with their worst inputs, and
draws per function the speed at 1024 elements from the peer benchmark's JSON against the maximal
error. With reuse, the measurements of the last run are read back instead of measured again; with
add, they are read back and only the named implementations are measured again (or for the first
time), their rows replacing or joining the saved ones."""
import json
import os
import struct
import subprocess

from .common import (BENCHMARK_NAMES, CHART_SIZE, FUNCTION_TITLES, FUNCTIONS, PRECISION_TITLES, PRECISIONS, fail,
                     format_error, gnuplot, image, machine_line, note, quote, splice)
from .implementations import kind, order
from .throughput import load_rates

ULP_FUNCTIONS = [(f, BENCHMARK_NAMES[f]) for f in FUNCTIONS]  # (ulp_all's name, the peer benchmark's)
ULP_FLOOR = 0.1  # where an error of 0 ulp is drawn on the logarithmic axis


def run_ulp_all(tool, func, precision, samples, only=()):
    """ulp_all's rows for one function and precision; with `only`, of those implementations alone
    (there may be none: a peer may lack the function)."""
    args = [tool, "--func", func] + [a for impl in only for a in ("--impl", impl)]
    if precision == "f64":
        args.append("--double")
    if samples is not None:
        args += ["--samples", str(samples)]
    # The progress bar goes to the terminal.
    result = subprocess.run(args, stdout=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(args)} exited with {result.returncode}")
    rows = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
    if not rows and not only:
        fail(f"{' '.join(args)}: no result")
    return rows


def read_saved(path):
    if not os.path.exists(path):
        fail(f"{path} does not exist: no earlier run's measurements to reuse or add to")
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def merge_rows(saved, new, path):
    """The saved rows with each new row in place of the saved row of its implementation, or after
    them. Both must have seen the same inputs."""
    for row in new:
        if saved and row["inputs"] != saved[0]["inputs"]:
            fail(f"{path} holds measurements over {saved[0]['inputs']} inputs, the new {row['impl']} row "
                 f"over {row['inputs']}: set the same sample counts as that run")
    replaced = {row["impl"]: row for row in new}
    merged = [replaced.pop(row["impl"], row) for row in saved]
    return merged + [row for row in new if row["impl"] in replaced]


def format_ulp(value):
    if value is None:
        return "–"
    if value == 0:
        return "0"
    if value < 1e4:
        return f"{value:.3g}"
    return f"{value:.2e}".replace("e+0", "e+").replace("e-0", "e-")


def format_input(pattern, precision):
    """The worst input as a short decimal and its bit pattern."""
    if pattern is None:
        return "–"
    bits = int(pattern, 16)
    if precision == "f32":
        value = struct.unpack("<f", struct.pack("<I", bits))[0]
    else:
        value = struct.unpack("<d", struct.pack("<Q", bits))[0]
    return f"{value:.7g} <sub>{pattern}</sub>"


def found(row, key):
    """A row's figure: where ulp_all searched (doubles), the largest found over the sample and the
    search together, else the sample's (over every float, the maximum)."""
    return row.get("search_" + key, row[key])


def dominance(title, results, rates, peer_func, precision):
    """One line saying which peers orvex dominates in one panel of a chart: a peer is dominated
    when one of orvex's variants is at least as fast at CHART_SIZE elements, has at most the peer's
    largest error over normal results and at most as many non-finite results where the exact one
    is finite. Only implementations that the peer benchmark timed take part, as in the chart.
    None when the panel has no timed peer or no timed orvex variant."""
    timed = []
    for row in results.get(precision, []):
        rate = rates.get((peer_func, precision, row["impl"], CHART_SIZE))
        if rate is not None:
            timed.append((row["impl"], rate, found(row, "max_ulp_normal"), row["nonfinite_mismatches"]))
    timed.sort(key=lambda t: order(t[0]))
    variants = [t for t in timed if kind(t[0]) != "peer"]
    peers = [t for t in timed if kind(t[0]) == "peer"]
    if not variants or not peers:
        return None
    by_variant = {}  # dominating variant -> the peers it dominates, in table order
    faster, more_accurate = [], []
    for impl, rate, error, nonfinite in peers:
        as_fast = [v for v in variants if v[1] >= rate]
        by = [v for v in as_fast if v[2] <= error and v[3] <= nonfinite]
        if by:
            by_variant.setdefault(by[0][0], []).append(impl)
        elif as_fast:
            more_accurate.append(impl)
        else:
            faster.append(impl)

    def names(impls):
        return ", ".join(f"`{i}`" for i in impls)

    dominated = "; ".join(f"{names(impls)} (by `{variant}`)" for variant, impls in by_variant.items())
    text = f"*{title}, {PRECISION_TITLES[precision]}:* orvex dominates {dominated or 'no peer'}"
    reasons = []
    if more_accurate:
        reasons.append(f"{names(more_accurate)} (more accurate than every orvex variant at least as fast)")
    if faster:
        reasons.append(f"{names(faster)} (faster than every orvex variant)")
    text += "; not " + ", nor ".join(reasons) + "." if reasons else "; that is every peer."
    return text


def ulp_chart(func, title, results, rates, peer_func, out_dir, data_dir):
    """Two panels, float and double: elements/ns at 1024 elements against the maximal ulp error of
    the normal range, one labelled point per implementation that the peer benchmark timed."""
    name = f"ulp-speed-{func}"
    panels = []
    for precision, _ in PRECISIONS:
        points = []
        for row in results.get(precision, []):
            rate = rates.get((peer_func, precision, row["impl"], CHART_SIZE))
            if rate is None:
                continue
            points.append((max(found(row, "max_ulp_normal"), ULP_FLOOR), rate, row["impl"]))
        panels.append((precision, points))
    png = os.path.join(out_dir, name + ".png")
    plots = []
    for precision, points in panels:
        data = os.path.join(data_dir, f"{name}-{precision}.dat")
        with open(data, "w") as f:
            # Four blocks: orvex's fast, exact and precise kernels, the peers.
            for group in ("fast", "exact", "precise", "peer"):
                for ulp_value, rate, impl in points:
                    if kind(impl) == group:
                        f.write(f"{ulp_value:.6g}\t{rate:.6g}\t{impl}\n")
                f.write("\n\n")
        plots.append((precision, data, points))
    if not any(points for _, _, points in plots):
        return None
    script = f"""
set terminal pngcairo size 1200,520 font 'DejaVu Sans,9' noenhanced
set output {quote(png)}
set multiplot layout 1,2 title "{title}: speed against accuracy (up and to the left is better)"
set logscale x
set format x '1e%T'
set grid xtics ytics lc rgb '#dddddd'
set key below horizontal
set border 3
set tics nomirror
set offsets graph 0.05, graph 0.15, graph 0.1, 0
"""
    for precision, data, points in plots:
        if not points:
            script += f"set title '{PRECISION_TITLES[precision]}: no timed implementation'\nunset key\nplot 0 notitle\n"
            continue
        script += f"""
set title "{PRECISION_TITLES[precision]}"
set xlabel "maximal error in ulps over normal results (log scale; {ULP_FLOOR:g} stands for 0)"
set ylabel "elements per nanosecond at {CHART_SIZE} elements"
set yrange [0:*]
plot {quote(data)} index 0 using 1:2 with points pt 7 ps 1.2 lc rgb '#1f5fbf' title 'orvex fast', \\
     '' index 1 using 1:2 with points pt 5 ps 1.1 lc rgb '#7fa8e0' title 'orvex exact', \\
     '' index 2 using 1:2 with points pt 13 ps 1.2 lc rgb '#2e8b57' title 'orvex precise', \\
     '' index 3 using 1:2 with points pt 9 ps 1.2 lc rgb '#888888' title 'peers', \\
     '' index 0 using 1:2:3 with labels left offset 0.6,0.4 font ',7' notitle, \\
     '' index 1 using 1:2:3 with labels left offset 0.6,-0.4 font ',7' notitle, \\
     '' index 2 using 1:2:3 with labels left offset 0.6,0.4 font ',7' tc rgb '#2e8b57' notitle, \\
     '' index 3 using 1:2:3 with labels left offset 0.6,0 font ',7' tc rgb '#555555' notitle
"""
    script += "unset multiplot\n"
    gnuplot(script, png)
    return png


def run(args):
    if args.reuse and args.add:
        fail("--reuse redraws without measuring, --add measures some rows again: give one of them")
    machine = machine_line(args.build)
    _, rates = load_rates(args.json) if args.json and os.path.exists(args.json) else ({}, {})
    samples = {"f32": args.float_samples, "f64": args.double_samples}
    results = {}  # func -> precision -> rows
    for func, _ in ULP_FUNCTIONS:
        results[func] = {}
        for precision, _ in PRECISIONS:
            saved = os.path.join(args.data, f"ulp-{func}-{precision}.jsonl")
            if args.reuse:
                rows = read_saved(saved)
            elif args.add:
                rows = merge_rows(read_saved(saved),
                                  run_ulp_all(args.tool, func, precision, samples[precision], args.add), saved)
            else:
                rows = run_ulp_all(args.tool, func, precision, samples[precision])
            if not args.reuse:
                with open(saved, "w") as f:
                    f.writelines(json.dumps(r) + "\n" for r in rows)
            results[func][precision] = rows
            note(f"ulp {func} {precision}: {len(rows)} implementations")

    inputs = {p: results["exp"][p][0]["inputs"] for p, _ in PRECISIONS}
    float_text = ("every one of the 2<sup>32</sup> floats" if inputs["f32"] == 1 << 32
                  else f"{inputs['f32']:,} sampled floats".replace(",", " "))
    double_text = f"{inputs['f64']:,} sampled doubles".replace(",", " ")
    searched = results["exp"]["f64"][0].get("search_inputs", 0)
    searched_text = f"{searched:,}".replace(",", " ")
    search_text = (f", then, for each implementation, a search of {searched_text} more double inputs near the worst "
                   "ones and where the error grows" if searched else "")

    tables = []
    pngs = []
    for func, peer_func in ULP_FUNCTIONS:
        title = FUNCTION_TITLES[func]
        impls = []
        for precision, _ in PRECISIONS:
            for row in results[func][precision]:
                if row["impl"] not in impls:
                    impls.append(row["impl"])
        by = {(p, r["impl"]): r for p, _ in PRECISIONS for r in results[func][p]}
        with_abs = func == "tanh"
        header = ["implementation", "f32 max ulp", "f32 worst input", "f32 normal results", "f64 largest found",
                  "f64 worst input", "f64 normal results"]
        if with_abs:
            header += ["f32 max abs. error", "f64 max abs. error"]
        lines = ["| " + " | ".join(header) + " |", "|---|" + "---:|" * (len(header) - 1)]
        notes = []
        for impl in impls:
            cells = [f"`{impl}`"]
            for precision, _ in PRECISIONS:
                r = by.get((precision, impl))
                cells += ([format_ulp(found(r, "max_ulp")), format_input(found(r, "worst_input"), precision),
                           format_ulp(found(r, "max_ulp_normal"))] if r else ["–", "–", "–"])
                if r and r["nonfinite_mismatches"]:
                    notes.append(f"`{impl}` {precision}: {r['nonfinite_mismatches']}")
            if with_abs:
                for precision, _ in PRECISIONS:
                    r = by.get((precision, impl))
                    cells.append(format_error(r["max_abs"]) if r else "–")
            lines.append("| " + " | ".join(cells) + " |")
        table = f"**{title}**\n\n" + "\n".join(lines)
        if notes:
            table += ("\n\nNon-finite results where the exact result is finite (left out of the maxima): "
                      + ", ".join(notes) + ".")
        tables.append(table)
        png = ulp_chart(func, title, results[func], rates, peer_func, args.out, args.data)
        if png:
            pngs.append((func, png))
            note(png)

    charts = []
    for f, png in pngs:
        chart = image(f"{FUNCTION_TITLES[f]}: elements per nanosecond at {CHART_SIZE} elements against the maximal "
                      f"error in ulps", png, args.page)
        lines = [dominance(FUNCTION_TITLES[f], results[f], rates, BENCHMARK_NAMES[f], precision)
                 for precision, _ in PRECISIONS]
        charts.append("\n\n".join([chart] + [line for line in lines if line]))
    charts = "\n\n".join(charts)
    speed_note = ("" if rates else "\n\nNo peer benchmark results were found, so there are no speed charts.")
    body = f"""
Regenerate with `{args.command}`.
{machine}

The largest error in units in the last place (ulp) of every orvex kernel and of the peers built
into `tools/peers`, measured by `ulp_all` (the `ulp` tool's measurement for all of them at once)
over {float_text} and {double_text} (the special and boundary values, then uniform bit patterns and
uniform values of the useful range){search_text}. The double figures are the largest errors found
over the sample and the search, not bounds: other inputs may give larger ones. The error of a result y is |y − r| / ulp(r) for the exact
value r, ulp(r) = 2<sup>max(e, emin) − p + 1</sup> with e = ⌊log2 |r|⌋; r is the system library's
double-precision function for float inputs (far more precise than a float ulp) and MPFR's
correctly rounded 128-bit value for double inputs. NaN inputs and results that are undefined or
overflow are left out. "worst input" is the first input of the largest error in bit-pattern
order; "normal results" is the largest error where the exact result is a normal number, which
leaves out the underflow range, where a crude result is many ulps of a tiny subnormal ulp away.
The tanh kernels are accurate in absolute terms (2 / (1 + e<sup>−2x</sup>) − 1), so near 0 their
error in ulps is large and their absolute error is the figure to read. The sigmoid of glibc,
libmvec and SLEEF is 1 / (1 + exp(−x)) with their own exp; oneDNN (`onednn`, its eltwise
primitive) and XNNPACK (`xnnpack`, its sigmoid operator, its only one of these functions) have
their own, in single precision only, and choose their code for the processor at run time;
orvex's AVX-512 kernels give the AVX2 kernels' bits.

{(chr(10) * 2).join(tables)}

The charts set each implementation's speed (elements per nanosecond at {CHART_SIZE} elements, from
the peer benchmark's JSON) against its largest error over normal results; implementations without
a timing there (`orvex_plain`) are left out. Below each chart, one line per precision names the
peers that orvex dominates: one of its variants (any orvex point of the chart) is at least as fast,
has at most the peer's largest error over normal results and at most as many non-finite results
where the exact one is finite; and the peers it does not, with the reason. Speeds are those of one
run of the peer benchmark on a shared machine, where a figure moves by 10-20% between runs.{speed_note}

{charts}
"""
    splice(args.page, "ulp", body)
    print(body)
