"""Vectorised exp, log, logistic sigmoid and tanh as numpy ufuncs.

Three accuracy classes, one ufunc per function in each:

- ``orvex.exp``, ``orvex.log``, ``orvex.sigmoid``, ``orvex.tanh``: the default class, the most
  accurate (correctly rounded where the library has correctly rounded entry points);
- ``orvex.fast.exp`` and its siblings: the fast class, a few parts in a million;
- ``orvex.exact.exp`` and its siblings: the library's more accurate, slower variant.

They are real ``numpy.ufunc`` objects: broadcasting, ``out=``, ``where=``, ``dtype=``,
``casting=``, ``__array_ufunc__`` (pandas, xarray, dask, masked arrays) and pickling work as for
``np.exp``. float32 and float64 are computed in their own precision, every result bit for bit what
the C++ entry point gives on this processor's tier (``orvex.tier()``).
"""
from orvex._orvex import __version__, exp, log, sigmoid, tanh, tier
from orvex import exact, fast

__all__ = ["exp", "log", "sigmoid", "tanh", "fast", "exact", "tier", "__version__"]
