"""The build step pyproject.toml's setuptools backend runs: the project's own CMake builds the
extension module orvex._orvex (python/CMakeLists.txt) for the interpreter that runs the build, and
setuptools puts it beside the package's Python files. The version is the project's, from
CMakeLists.txt.

CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (default: every processor); ORVEX_CMAKE_ARGS adds
options to the configuration, e.g. "-DCMAKE_CXX_COMPILER=clang++-14".
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(orvex VERSION (\S+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = os.path.join(os.path.abspath(self.build_temp), "cmake")
        configure = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DORVEX_BUILD_PYTHON=ON",
                     "-DORVEX_BUILD_TESTS=OFF", "-DORVEX_BUILD_TOOLS=OFF", f"-DPython3_EXECUTABLE={sys.executable}"]
        configure += shlex.split(os.environ.get("ORVEX_CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", build_dir, "--target", "orvex_python", "-j", jobs], check=True)
        name = os.path.basename(self.get_ext_filename(ext.name))
        built = os.path.join(build_dir, "python", "package", "orvex", name)
        if not os.path.isfile(built):
            sys.exit(f"setup.py: CMake built no {built}; was it configured for another interpreter than "
                     f"{sys.executable}?")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(version=project_version(), package_dir={"": "python"}, packages=["orvex"],
      package_data={"orvex": ["*.pyi", "py.typed"]}, ext_modules=[Extension("orvex._orvex", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
