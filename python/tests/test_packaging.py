"""The package as Python users install it: `pip install --no-build-isolation .` into a scratch
virtual environment (with the system's site packages, where Debian's numpy is) and
`python3 -m build --no-isolation --wheel`, each from a copy of the source tree, then imported
from another directory. Slow (each builds the library): ctest runs them as python.packaging."""
import os
import shutil
import subprocess
import sys
import zipfile

import pytest

pytestmark = pytest.mark.packaging

SOURCE = os.environ.get("ORVEX_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = """
import os, sys
import numpy as np
import orvex, orvex.fast, orvex.exact
assert os.path.realpath(orvex.__file__).startswith(os.path.realpath(sys.argv[1]) + os.sep), orvex.__file__
assert isinstance(orvex.exp, np.ufunc) and orvex.__version__ == sys.argv[2]
y = orvex.sigmoid(np.array([-1.0, 0.0, 1.0], np.float32))
assert y.dtype == np.float32 and y[1] == 0.5, y
package = os.path.dirname(orvex.__file__)
assert {"__init__.pyi", "fast.pyi", "exact.pyi", "py.typed"} <= set(os.listdir(package)), os.listdir(package)
print(f"orvex {orvex.__version__} ({orvex.tier()}) from {orvex.__file__}")
"""


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return f.read().split("project(orvex VERSION ")[1].split()[0]


def source_copy(tmp_path):
    """The tracked and new files of the source tree, without its build directories."""
    files = subprocess.run(["git", "-C", SOURCE, "ls-files", "-co", "--exclude-standard", "-z"], check=True,
                           capture_output=True).stdout.decode().split("\0")
    copy = tmp_path / "src"
    for name in filter(None, files):
        if os.path.isfile(os.path.join(SOURCE, name)):
            os.makedirs(copy / os.path.dirname(name), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), copy / name)
    return copy


def run(*command, **kwargs):
    env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2"))
    env.pop("PYTHONPATH", None)  # nothing of the build tree
    return subprocess.run(command, check=True, env=env, **kwargs)


def import_from_elsewhere(python, where, tmp_path):
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    run(python, "-c", CHECK, str(where), project_version(), cwd=elsewhere)


def test_pip_install_into_a_virtual_environment(tmp_path):
    source = source_copy(tmp_path)
    venv = tmp_path / "venv"
    run(sys.executable, "-m", "venv", "--system-site-packages", str(venv))
    python = str(venv / "bin" / "python")
    run(python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "-q", str(source))
    import_from_elsewhere(python, venv, tmp_path)


def test_wheel_with_python_build(tmp_path):
    pytest.importorskip("build")
    source = source_copy(tmp_path)
    run(sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", str(tmp_path / "dist"), str(source))
    wheels = list((tmp_path / "dist").glob("orvex-*.whl"))
    assert len(wheels) == 1, wheels
    names = set(zipfile.ZipFile(wheels[0]).namelist())
    assert {"orvex/__init__.py", "orvex/fast.py", "orvex/exact.py", "orvex/__init__.pyi", "orvex/py.typed"} <= names
    assert any(n.startswith("orvex/_orvex.") and n.endswith(".so") for n in names), names
    # The wheel alone, unpacked into a directory on the path, imports from elsewhere.
    target = tmp_path / "site"
    zipfile.ZipFile(wheels[0]).extractall(target)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    env = dict(os.environ, PYTHONPATH=str(target))
    subprocess.run([sys.executable, "-c", CHECK, str(target), project_version()], cwd=elsewhere, env=env, check=True)
