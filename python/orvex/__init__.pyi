# Type stubs of the package orvex: every function is a numpy ufunc of one input and one output,
# typed as numpy types its own (np.exp and friends).
from typing import Literal

from numpy._typing import _UFunc_Nin1_Nout1

from orvex import exact as exact, fast as fast

__version__: str

exp: _UFunc_Nin1_Nout1[Literal["exp"], Literal[3], None]
log: _UFunc_Nin1_Nout1[Literal["log"], Literal[3], None]
sigmoid: _UFunc_Nin1_Nout1[Literal["sigmoid"], Literal[3], None]
tanh: _UFunc_Nin1_Nout1[Literal["tanh"], Literal[3], None]

def tier() -> Literal["avx512", "avx2", "avx", "plain"]: ...
