"""The exact class: the library's more accurate, slower variant.

The same ufuncs as the package's own, in this class: ``orvex.exact.exp``, ``log``, ``sigmoid``
and ``tanh``.
"""
from orvex._orvex import exact_exp as exp, exact_log as log, exact_sigmoid as sigmoid, exact_tanh as tanh

__all__ = ["exp", "log", "sigmoid", "tanh"]
