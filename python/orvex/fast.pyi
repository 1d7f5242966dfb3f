from typing import Literal

from numpy._typing import _UFunc_Nin1_Nout1

exp: _UFunc_Nin1_Nout1[Literal["exp"], Literal[3], None]
log: _UFunc_Nin1_Nout1[Literal["log"], Literal[3], None]
sigmoid: _UFunc_Nin1_Nout1[Literal["sigmoid"], Literal[3], None]
tanh: _UFunc_Nin1_Nout1[Literal["tanh"], Literal[3], None]
