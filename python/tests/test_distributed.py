"""orvex's ufuncs on a dask array through dask's distributed scheduler, in two worker processes:
the ufuncs travel to the workers by pickle and give the local call's bits."""
import logging
import os

import numpy as np
import pytest

import orvex
from conftest import CLASSES, FUNCTIONS, ufunc
from test_orvex import assert_same_bits

pytestmark = pytest.mark.distributed


def test_two_worker_processes_give_the_local_bits():
    da = pytest.importorskip("dask.array")
    distributed = pytest.importorskip("distributed")
    x = np.random.default_rng(11).uniform(-20, 20, 200_001)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, distributed.Client(cluster) as client:
        pids = set(client.run(os.getpid).values())
        assert len(pids) == 2 and os.getpid() not in pids
        # The recipe of the documentation, for each class and function, in both dtypes.
        for dtype in (np.float32, np.float64):
            darr = da.from_array(x.astype(dtype), chunks=25_000)
            for klass in CLASSES:
                for function in FUNCTIONS:
                    with np.errstate(all="ignore"):
                        got = ufunc(klass, function)(darr).compute()
                        assert_same_bits(got, ufunc(klass, function)(x.astype(dtype)))
