"""The fast class: the library's fast variant, a few parts in a million (about 3e-6 to 1e-5).

The same ufuncs as the package's own, in this class: ``orvex.fast.exp``, ``log``, ``sigmoid``
and ``tanh``.
"""
from orvex._orvex import fast_exp as exp, fast_log as log, fast_sigmoid as sigmoid, fast_tanh as tanh

__all__ = ["exp", "log", "sigmoid", "tanh"]
