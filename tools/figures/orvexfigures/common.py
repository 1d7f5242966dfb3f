"""What the jobs share: names of functions and precisions, the machine line, the marker sections
of the measurements page, and gnuplot."""
import datetime
import os
import platform
import subprocess
import sys

# The page's title and introduction, written when a page without the markers is spliced into.
PAGE_TITLE = "# Measured accuracy and speed"
PAGE_INTRO = ("Everything between the marker comments below is written by `tools/figures.sh` from runs\n"
              "on the machine it names; no figure is typed by hand.")
# The heading of each marker section, for a page that lacks it.
SECTION_HEADINGS = {"accuracy": "## Accuracy", "throughput": "## Throughput beside other libraries",
                    "ulp": "## Accuracy in ulps beside other libraries", "python": "## Python module beside numpy"}

# The functions by the programs' --func names; the peer benchmark names the sigmoid "sigmoid".
FUNCTIONS = ["exp", "log", "sigm", "tanh"]
BENCHMARK_NAMES = {"exp": "exp", "log": "log", "sigm": "sigmoid", "tanh": "tanh"}
FUNCTION_TITLES = {"exp": "exp", "log": "log", "sigm": "logistic sigmoid", "tanh": "tanh"}
PRECISIONS = [("f32", False), ("f64", True)]
PRECISION_TITLES = {"f32": "single precision", "f64": "double precision"}
CHART_SIZE = 1024  # the array length of the speed charts (L1-resident)


def fail(message):
    sys.exit(f"orvexfigures: {message}")


def note(message):
    """A progress line on standard error; standard output carries the sections written."""
    print(f"orvexfigures: {message}", file=sys.stderr)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def compiler(cache_dir):
    """The C++ compiler of the build, from its CMake cache."""
    try:
        with open(os.path.join(cache_dir, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    path = line.split("=", 1)[1].strip()
                    out = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
                    return out.splitlines()[0] if out else os.path.basename(path)
    except OSError:
        pass
    return "unknown compiler"


def machine_line(build_dir, when=None, load=None):
    """When and where: the date (now unless given), CPU, load average, compiler and kernel."""
    if when is None:
        when = datetime.datetime.now(datetime.timezone.utc)
    if load is None:
        load = os.getloadavg()[0]
    stamp = when.astimezone(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    return (f"Measured {stamp} on {cpu_model()} ({os.cpu_count()} logical CPUs, load average "
            f"{load:.1f} at the start; the machine is shared), built by {compiler(build_dir)}, "
            f"Linux {platform.release()}.")


def markers(name):
    return f"<!-- figures:{name}:begin -->", f"<!-- figures:{name}:end -->"


def splice(page, name, body):
    """Replaces what lies between the markers of `name` in the Markdown file `page`; appends the
    section (once) if missing. The rest of the file is left as it is."""
    with open(page) as f:
        text = f.read()
    begin, end = markers(name)
    if begin not in text or end not in text:
        if PAGE_TITLE not in text:
            text = text.rstrip("\n") + f"\n\n{PAGE_TITLE}\n\n{PAGE_INTRO}\n"
        text = text.rstrip("\n") + f"\n\n{SECTION_HEADINGS[name]}\n\n{begin}\n{end}\n"
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    text = f"{head}{begin}\n{body.strip()}\n{end}{tail}"
    tmp = page + ".figures-tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, page)


def image(alt, png, page):
    """A Markdown image of `png`, its path relative to the page that shows it."""
    return f"![{alt}]({os.path.relpath(png, os.path.dirname(os.path.abspath(page)))})"


def gnuplot(script, output):
    result = subprocess.run(["gnuplot"], input=script, text=True, capture_output=True)
    if result.returncode != 0 or not os.path.exists(output):
        fail(f"gnuplot failed for {output}:\n{result.stderr}")


def quote(path):
    return "'" + path.replace("'", "''") + "'"


def format_error(value):
    if value is None:
        return "n/a"
    if value == 0:
        return "0"
    return f"{value:.2e}".replace("e-0", "e-").replace("e+0", "e+")
