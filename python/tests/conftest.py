"""Fixtures of the package's tests: the C++ entry points of every class to compare with.

ORVEX_REFERENCE names the shared library built from tests/reference.cpp (ctest sets it, and
PYTHONPATH to the built package).
"""
import ctypes
import os

import numpy as np
import pytest

import orvex

FUNCTIONS = ["exp", "log", "sigmoid", "tanh"]
# The accuracy classes in the order of kernels.h: the package itself, orvex.fast, orvex.exact.
CLASSES = ["default", "fast", "exact"]
DTYPES = [np.float32, np.float64]


def ufunc(klass, function):
    return getattr(orvex if klass == "default" else getattr(orvex, klass), function)


def pytest_configure(config):
    config.addinivalue_line("markers", "packaging: builds or installs the package (pip, python3 -m build)")
    config.addinivalue_line("markers", "distributed: starts worker processes of dask's distributed scheduler")


class Reference:
    """The C++ entry points of each class, called on a dense native copy of the input."""

    def __init__(self, path):
        lib = ctypes.CDLL(path)
        self._calls = {np.float32: lib.orvex_reference_float, np.float64: lib.orvex_reference_double}
        for call, ctype in ((lib.orvex_reference_float, ctypes.c_float),
                            (lib.orvex_reference_double, ctypes.c_double)):
            pointer = ctypes.POINTER(ctype)
            call.argtypes = [ctypes.c_int, ctypes.c_int, pointer, ctypes.c_size_t, pointer]
            call.restype = None

    def __call__(self, function, x, klass="default"):
        """The C++ result for every element of x, which must be float32 or float64, in x's shape."""
        dtype = np.dtype(x.dtype).newbyteorder("=").type
        src = np.ascontiguousarray(x, dtype=dtype)
        dst = np.empty_like(src)
        ctype = ctypes.POINTER(ctypes.c_float if dtype is np.float32 else ctypes.c_double)
        self._calls[dtype](CLASSES.index(klass), FUNCTIONS.index(function), src.ctypes.data_as(ctype), src.size,
                           dst.ctypes.data_as(ctype))
        return dst


@pytest.fixture(scope="session")
def reference():
    path = os.environ.get("ORVEX_REFERENCE")
    if not path:
        pytest.fail("ORVEX_REFERENCE must name the reference library (ctest -L python sets it)")
    return Reference(path)
