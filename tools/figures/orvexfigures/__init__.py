"""Draws the published figures and writes the measured tables into docs/measurements.md.

Run as a package, with tools/figures on the module path (tools/figures.sh does this):

  PYTHONPATH=tools/figures python3 -m orvexfigures accuracy   --tool PATH ...
  PYTHONPATH=tools/figures python3 -m orvexfigures throughput --json FILE ...
  PYTHONPATH=tools/figures python3 -m orvexfigures ulp        --tool PATH --json FILE ...

Modules, one per job:
  common           the machine line, the page's marker sections, gnuplot, shared names
  implementations  orvex's rows and the peer libraries with their rows, in table order
  accuracy         the accuracy program's relative errors: plots and tables
  throughput       the peer benchmark's JSON: bar charts and tables
  ulp              ulp_all's errors in ulps: tables and speed-against-accuracy charts
python/bench.py publishes the Python module's table and chart with the helpers of `common`.
gnuplot draws the PNGs; nothing else beyond the standard library is needed.
"""
