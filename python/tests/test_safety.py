"""No input makes the ufuncs write where they must not: into an array handed over by __array__,
into read-only memory, or past a strided view. numpy's ufunc machinery allocates every result
the caller did not hand over as out=; these are the reproductions of the faults of the module's
earlier, hand-written conversion, which took any list subclass for a fresh array of its own."""
import gc
import mmap

import numpy as np
import pytest

import orvex
from conftest import CLASSES, FUNCTIONS, ufunc
from test_orvex import assert_same_bits


def list_with_array(array):
    """A list subclass whose __array__ hands out `array` itself, as numpy lets it."""
    return type("L", (list,), {"__array__": lambda self, dtype=None: array})([5.0, 6.0, 7.0])


@pytest.mark.parametrize("klass", CLASSES)
def test_the_array_of_array_is_not_overwritten(reference, klass):
    for function in FUNCTIONS:
        a = np.array([0.5, 1.0, 2.0])
        got = ufunc(klass, function)(list_with_array(a))
        assert got is not a
        assert_same_bits(a, np.array([0.5, 1.0, 2.0]))
        assert_same_bits(got, reference(function, a, klass))


def test_read_only_memory_is_not_written(reference, tmp_path):
    immutable = bytes(np.array([0.5, 1.0, 2.0]).tobytes())
    from_bytes = np.frombuffer(immutable)
    assert not from_bytes.flags.writeable
    path = tmp_path / "values"
    path.write_bytes(immutable * 1000)
    with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as mapped:
        from_map = np.frombuffer(mapped, np.float64)
        for array in (from_bytes, from_map):
            for klass in CLASSES:
                got = ufunc(klass, "exp")(list_with_array(array))
                assert_same_bits(got, reference("exp", array, klass))
            # Asked to write there, numpy refuses before any loop runs.
            with pytest.raises(ValueError, match="read-only"):
                orvex.exp(array, out=array)
        assert mapped[:] == immutable * 1000
        del from_map, array  # the views, before the mapping closes; the classes L hold them in cycles
        gc.collect()
    assert immutable == np.array([0.5, 1.0, 2.0]).tobytes()


def test_strided_arrays_of_array_are_read_as_strided(reference):
    n = 4 << 20
    base = np.linspace(-3, 3, n)
    reversed_view = base[::-1]
    got = orvex.fast.tanh(list_with_array(reversed_view))
    assert got.shape == (n,)
    assert_same_bits(got, reference("tanh", reversed_view, "fast"))
    assert_same_bits(base, np.linspace(-3, 3, n))

    base = np.array([0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0])
    got = orvex.exp(list_with_array(base[::2]))
    assert_same_bits(got, reference("exp", base[::2]))
    assert_same_bits(base, np.arange(8.0))
