"""The rows of the throughput table and the charts: orvex's kernels and entry points, then the
peer libraries of the peer benchmark (tools/peers), in the order the tables list them.

A new peer is one entry of PEERS: its library's name and the implementation names its rows carry
in the peer benchmark's JSON and in ulp_all's output (the AVX2 build first, then the AVX-512 build,
the way the existing peers are listed). Rows that are not listed still appear, after the listed
ones in name order, so a peer that is missing here is shown, only not in its place.
"""
import collections

ORVEX_ROWS = [
    "orvex_avx512_fast", "orvex_avx512_exact", "orvex_avx2_fast", "orvex_avx2_exact",
    "orvex_avx_fast", "orvex_avx_exact", "orvex_dispatch_fast", "orvex_dispatch_exact",
    "orvex_avx512_precise", "orvex_avx2_precise", "orvex_avx_precise", "orvex_plain_precise",
    "orvex_dispatch_precise",
]

Peer = collections.namedtuple("Peer", "library rows")
PEERS = [
    Peer("Highway", ["hwy", "hwy_avx512"]),
    Peer("Eigen", ["eigen", "eigen_avx512"]),
    Peer("glibc", ["glibc_scalar"]),
    Peer("libmvec", ["libmvec_avx2", "libmvec_avx512"]),
    Peer("SLEEF", ["sleef_u10", "sleef_u10_avx512", "sleef_u35", "sleef_u35_avx512"]),
    # The machine-learning libraries choose their own code at run time and have f32 rows only;
    # xnnpack_setup sets XNNPACK's operator up on every call.
    Peer("oneDNN", ["onednn"]),
    Peer("XNNPACK", ["xnnpack", "xnnpack_setup"]),
]

IMPLEMENTATIONS = ORVEX_ROWS + [row for peer in PEERS for row in peer.rows]


def order(name):
    """The sort key of a row: its place in IMPLEMENTATIONS, unlisted rows after them by name."""
    return (IMPLEMENTATIONS.index(name) if name in IMPLEMENTATIONS else len(IMPLEMENTATIONS), name)


def kind(name):
    """How the charts draw a row: "fast", "exact" and "precise" for orvex's classes, "peer" for the
    rest."""
    if not name.startswith("orvex"):
        return "peer"
    for k in ("exact", "precise"):
        if name.endswith(k):
            return k
    return "fast"
