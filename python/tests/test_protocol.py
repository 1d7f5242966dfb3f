"""What numpy users rely on for np.exp, through orvex's ufuncs: the ufunc's attributes, out=,
where=, dtype=, casting=, broadcasting, __array_ufunc__ dispatch of other libraries' containers,
subclasses and pickling."""
import os
import pickle
import subprocess
import sys

import numpy as np
import pytest

import orvex
from conftest import CLASSES, FUNCTIONS, ufunc
from test_orvex import assert_same_bits

ALL = [(k, f) for k in CLASSES for f in FUNCTIONS]


@pytest.mark.parametrize("klass, function", ALL)
def test_every_function_is_a_ufunc(klass, function):
    u = ufunc(klass, function)
    assert isinstance(u, np.ufunc)
    assert (u.__name__, u.nin, u.nout, u.nargs, u.identity, u.signature) == (function, 1, 1, 2, None, None)
    assert u.types == ["f->f", "d->d", "O->d"]
    doc = u.__doc__
    assert doc.startswith(f"{function}(x, /, out=None, *, where=True")
    assert "float32 (the library's" in doc and "float64 (the library's" in doc and "Special values" in doc
    assert {"default": "The default class", "fast": "The fast class", "exact": "The exact class"}[klass] in doc
    # The classes are distinct objects, each its own module's.
    assert len({id(ufunc(k, function)) for k in CLASSES}) == 3


def test_where_dtype_casting_and_out_forms(reference):
    x = np.linspace(-2, 2, 12).reshape(3, 4)
    want = reference("exp", x).reshape(3, 4)
    mask = np.arange(12).reshape(3, 4) % 3 == 0
    out = np.full((3, 4), -1.0)
    assert orvex.exp(x, out=out, where=mask) is out
    assert_same_bits(out, np.where(mask, want, -1.0))
    # where broadcast along the rows.
    out = np.full((3, 4), -1.0)
    orvex.exp(x, out=out, where=np.array([True, False, True, False]))
    assert_same_bits(out[:, 0::2], want[:, 0::2])
    assert (out[:, 1::2] == -1).all()
    # dtype= picks the float32 loop; same_kind casting (the default) narrows into a float32 out.
    want32 = reference("exp", x.astype(np.float32)).reshape(3, 4)
    assert_same_bits(orvex.exp(x, dtype=np.float32), want32)
    out32 = np.empty((3, 4), np.float32)
    orvex.exp(x, out=out32)
    assert_same_bits(out32, want.astype(np.float32))
    # A float32 input into a float64 out computes in float32 and widens.
    out64 = np.empty((3, 4))
    orvex.exp(x.astype(np.float32), out=out64)
    assert_same_bits(out64, want32.astype(np.float64))
    # The input broadcast into a larger out.
    big = np.empty((2, 3, 4))
    assert orvex.exp(x, big) is big
    assert_same_bits(big, np.broadcast_to(want, (2, 3, 4)).copy())
    # order= and a Fortran out.
    got = orvex.exp(x, order="F")
    assert got.flags.f_contiguous
    assert_same_bits(np.ascontiguousarray(got), want)


def test_containers_of_other_libraries_keep_their_type():
    pd = pytest.importorskip("pandas")
    values = np.linspace(0.5, 3, 6)
    want = orvex.log(values)
    series = pd.Series(values, index=list("abcdef"), name="x")
    got = orvex.log(series)
    assert isinstance(got, pd.Series) and list(got.index) == list("abcdef") and got.name == "x"
    assert_same_bits(got.to_numpy(), want)
    frame = pd.DataFrame({"u": values, "v": values[::-1]}, index=range(10, 16))
    got = orvex.fast.exp(frame)
    assert isinstance(got, pd.DataFrame) and list(got.columns) == ["u", "v"] and list(got.index) == list(range(10, 16))
    assert_same_bits(got["v"].to_numpy(), orvex.fast.exp(values[::-1]))

    masked = np.ma.masked_array(values, mask=[0, 1, 0, 0, 1, 0])
    got = orvex.tanh(masked)
    assert isinstance(got, np.ma.MaskedArray)
    assert (got.mask == masked.mask).all() and (np.tanh(masked).mask == got.mask).all()
    assert_same_bits(got.compressed(), orvex.tanh(masked.compressed()))

    matrix = np.matrix([[0.5, 1.0], [2.0, 3.0]])
    got = orvex.sigmoid(matrix)
    assert type(got) is np.matrix
    assert_same_bits(np.asarray(got), orvex.sigmoid(np.asarray(matrix)))

    class Tagged(np.ndarray):
        pass

    tagged = values.view(Tagged)
    assert type(orvex.exp(tagged)) is Tagged
    assert type(orvex.exp(tagged, subok=False)) is np.ndarray

    xr = pytest.importorskip("xarray")
    data = xr.DataArray(values.reshape(2, 3), dims=("t", "s"), coords={"t": [1, 2]}, attrs={"units": "m"})
    got = orvex.exact.log(data)
    assert isinstance(got, xr.DataArray) and got.dims == ("t", "s") and list(got["t"].values) == [1, 2]
    assert_same_bits(got.values, orvex.exact.log(values.reshape(2, 3)))


def test_dask_arrays_stay_lazy():
    da = pytest.importorskip("dask.array")
    x = np.linspace(-5, 5, 10_001).astype(np.float32)
    darr = da.from_array(x, chunks=1000)
    for klass, function in ALL:
        lazy = ufunc(klass, function)(darr)
        assert isinstance(lazy, da.Array) and lazy.dtype == np.float32 and lazy.chunks == darr.chunks
        with np.errstate(all="ignore"):
            assert_same_bits(lazy.compute(scheduler="synchronous"), ufunc(klass, function)(x))


@pytest.mark.parametrize("klass, function", ALL)
def test_pickling_gives_the_same_ufunc(klass, function):
    u = ufunc(klass, function)
    for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(u, protocol)) is u


def test_pickles_load_in_a_fresh_interpreter():
    """The worker of multiprocessing, joblib or dask imports the ufuncs by their module and name."""
    data = pickle.dumps([ufunc(k, f) for k, f in ALL])
    script = ("import pickle, sys, orvex\n"
              "got = pickle.loads(sys.stdin.buffer.read())\n"
              "want = [orvex.exp, orvex.log, orvex.sigmoid, orvex.tanh] + "
              "[getattr(getattr(orvex, c), f) for c in ('fast', 'exact') for f in ('exp', 'log', 'sigmoid', 'tanh')]\n"
              "assert all(a is b for a, b in zip(got, want, strict=True)), got\n")
    subprocess.run([sys.executable, "-c", script], input=data, check=True, env=os.environ)
