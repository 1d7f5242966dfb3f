"""The throughput job: reads the peer benchmark's JSON (Google Benchmark format), draws elements
per nanosecond at the L1 size (one PNG per function and precision) and writes the table of all
sizes."""
import datetime
import json
import os

from .common import (BENCHMARK_NAMES, CHART_SIZE, FUNCTIONS, PRECISION_TITLES, PRECISIONS, fail, gnuplot, image,
                     machine_line, note, quote, splice)
from .implementations import kind, order

THROUGHPUT_FUNCTIONS = [BENCHMARK_NAMES[f] for f in FUNCTIONS]
SIZES = [(1024, "1024"), (32768, "32Ki"), (16777216, "16Mi")]
# Bar colours by implementations.kind.
COLOURS = {"fast": 0x1F5FBF, "exact": 0x7FA8E0, "precise": 0x2E8B57, "peer": 0x999999}


def load_rates(path):
    """elem_per_ns per (function, type, implementation, count), the median of the repetitions."""
    with open(path) as f:
        data = json.load(f)
    rates = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred") or "elem_per_ns" not in b:
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        parts = [p for p in b.get("run_name", b["name"]).split("/") if not p.startswith("min_time:")]
        if len(parts) != 4 or not parts[3].isdigit():
            continue
        key = (parts[0], parts[1], parts[2], int(parts[3]))
        if b.get("run_type") == "aggregate" or key not in rates:
            rates[key] = b["elem_per_ns"]
    return data.get("context", {}), rates


def throughput_chart(fn, ty, rows, out_dir, data_dir):
    name = f"throughput-{fn}-{ty}"
    data = os.path.join(data_dir, name + ".dat")
    # Top to bottom in the order of the table: the first row gets the highest y.
    with open(data, "w") as f:
        for i, (impl, rate) in enumerate(rows):
            colour = COLOURS[kind(impl)]
            f.write(f"{len(rows) - i}\t{rate:.6g}\t{colour}\t{impl}\n")
    top = max(rate for _, rate in rows)
    png = os.path.join(out_dir, name + ".png")
    height = max(500, 80 + 26 * len(rows))  # a readable bar and label per row, however many
    script = f"""
set terminal pngcairo size 800,{height} font 'DejaVu Sans,10' noenhanced
set output {quote(png)}
set title "{fn}, {PRECISION_TITLES[ty]}, {CHART_SIZE} elements (L1): elements per nanosecond, higher is better"
set xlabel "elements per nanosecond (median of the repetitions)"
set xrange [0:{top * 1.18:.6g}]
set yrange [0.3:{len(rows) + 0.7}]
set ytics scale 0
set grid xtics lc rgb '#dddddd'
set border 1
set xtics nomirror
unset key
plot {quote(data)} using ($2/2):1:($2/2):(0.38):3:ytic(4) with boxxyerror fill solid 0.85 noborder lc rgb variable, \\
     '' using 2:1:(sprintf(' %.2f', $2)) with labels left
"""
    gnuplot(script, png)
    return png


def run(args):
    context, rates = load_rates(args.json)
    if not rates:
        fail(f"{args.json} holds no elem_per_ns results")
    try:
        when = datetime.datetime.fromisoformat(context["date"])
    except (KeyError, ValueError):
        when = datetime.datetime.fromtimestamp(os.path.getmtime(args.json), datetime.timezone.utc)
    load = context.get("load_avg")
    machine = machine_line(args.build, when, load[0] if load else None)
    pngs = []
    tables = []
    for ty, _ in PRECISIONS:
        functions = [fn for fn in THROUGHPUT_FUNCTIONS if any(k[0] == fn and k[1] == ty for k in rates)]
        impls = sorted({k[2] for k in rates if k[1] == ty and k[0] in functions}, key=order)
        for fn in functions:
            rows = [(impl, rates[(fn, ty, impl, CHART_SIZE)]) for impl in impls if (fn, ty, impl, CHART_SIZE) in rates]
            if rows:
                pngs.append((fn, ty, throughput_chart(fn, ty, rows, args.out, args.data)))
                note(pngs[-1][2])
        columns = [(fn, n, text) for fn in functions for n, text in SIZES]
        best = {}
        for fn, n, _ in columns:
            values = [rates[(fn, ty, impl, n)] for impl in impls if (fn, ty, impl, n) in rates]
            best[(fn, n)] = max(values) if values else None
        lines = [f"| {ty} | " + " | ".join(f"{fn} {text}" for fn, _, text in columns) + " |",
                 "|---|" + "---:|" * len(columns)]
        for impl in impls:
            cells = []
            for fn, n, _ in columns:
                r = rates.get((fn, ty, impl, n))
                cells.append("–" if r is None else (f"**{r:.2f}**" if r == best[(fn, n)] else f"{r:.2f}"))
            lines.append(f"| {impl} | " + " | ".join(cells) + " |")
        copy = [rates.get(("memcpy", ty, "glibc", n)) for _, n, _ in columns]
        if any(r is not None for r in copy):
            lines.append("| *memcpy, same bytes* | " +
                         " | ".join("–" if r is None else f"*{r:.2f}*" for r in copy) + " |")
        tables.append("\n".join(lines))

    peers = context.get("peers", "")
    onednn_code = f", here `{context['onednn_implementation']}`" if context.get("onednn_implementation") else ""
    tier = context.get("orvex_tier")
    noise = ("" if tier not in ("avx", "avx2", "avx512") else
             f" On this processor\n`orvex_dispatch_*` runs the same code as `orvex_{tier}_*`, so the gap between those"
             f" two rows shows\nhow much one figure moves between runs on the machine as it was.")
    body = f"""
Regenerate with `{args.command}`.
{machine}
Peer benchmark `tools/peers` (Google Benchmark; orvex tier {context.get('orvex_tier', '?')}; peers built
in: {peers or '?'}).

Elements per nanosecond, higher is better, at {", ".join(text if text == str(n) else f"{text} = {n:,}".replace(",", " ") for n, text in SIZES)}
elements: L1-, L2- and memory-resident arrays. Each figure is the median of the repetitions, run in random
order; the fastest of each column is bold. `orvex_dispatch_*` are the public entry points, the
other orvex rows call a tier's kernel directly; `glibc_scalar` is one libm call per element (the
sigmoid as 1 / (1 + exp(−x)), as are libmvec's and SLEEF's with their vector exp); rows ending in
`_avx512` are a peer's AVX-512 build, present where the processor has AVX-512; `onednn`
(oneDNN's eltwise primitive{onednn_code}) and `xnnpack` (XNNPACK's sigmoid operator) choose
their code at run time and have single-precision rows only, each primitive or operator made once
per size and run on the calling thread alone; `xnnpack_setup` sets the operator up on every call,
as an engine with changing shapes does; the last row copies as many bytes with memcpy.{noise}

{(chr(10) * 2).join(tables)}

""" + "\n\n".join(image(f"{fn}, {PRECISION_TITLES[ty]}: elements per nanosecond at {CHART_SIZE} elements", png,
                        args.page)
                  for fn, ty, png in pngs)
    splice(args.page, "throughput", body)
    print(body)


