#!/usr/bin/env python3
"""Holds .ci/check.py's reading of CTest's results to a scratch project of two
tests, one that passes and one that CTest skips when SCRATCH_SKIP is set: each
fault CI must catch is made by CTest itself (a skip, a test no run ran, a
results file missing or empty, a status it never wrote), and check.py must
fail, naming it, as on an allowed skip that names no test or gives no reason,
on a Linux build without a test program that every Linux build runs, and on
a build beside the source build that ran a test of a label only the source
build runs; the clean run, and a skip allowed, must pass.

    ci_check_test.py CHECK_PY SCRATCH CMAKE CTEST
"""
import os
import shutil
import subprocess
import sys

check_py, scratch, cmake, ctest = sys.argv[1:5]
check_py = os.path.abspath(check_py)
# check.py asks the ctest on PATH for a build's listing, as CI's does.
os.environ["PATH"] = os.path.dirname(ctest) + os.pathsep + os.environ.get("PATH", "")
shutil.rmtree(scratch, ignore_errors=True)
source, build = os.path.join(scratch, "source"), os.path.join(scratch, "build")
os.makedirs(source)
with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as file:
    file.write("""cmake_minimum_required(VERSION 3.25)
project(scratch LANGUAGES NONE)
enable_testing()
add_test(NAME passes COMMAND "${CMAKE_COMMAND}" -E true)
add_test(NAME skips COMMAND "${CMAKE_COMMAND}" -P "${CMAKE_CURRENT_SOURCE_DIR}/skips.cmake")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 1)
set(SCRATCH_LABEL same-in-every-build CACHE STRING "")
set_tests_properties(passes skips PROPERTIES LABELS ${SCRATCH_LABEL})
""")
with open(os.path.join(source, "skips.cmake"), "w", encoding="utf-8") as file:
    file.write("if(DEFINED ENV{SCRATCH_SKIP})\n    message(FATAL_ERROR skipped)\nendif()\n")


def run(*command, env=None):
    done = subprocess.run(command, capture_output=True, text=True, check=False, env=env)
    return done.returncode, done.stdout + done.stderr


status, said = run(cmake, "-S", source, "-B", build)
# The same, as a build for another machine whose tests need this one.
foreign = os.path.join(scratch, "foreign")
status_foreign, said_foreign = run(cmake, "-S", source, "-B", foreign, "-DCMAKE_SYSTEM_NAME=Generic",
                                   "-DSCRATCH_LABEL=needs-a-host-build")
# And one for another system whose tests need no particular machine.
generic = os.path.join(scratch, "generic")
status_generic, said_generic = run(cmake, "-S", source, "-B", generic, "-DCMAKE_SYSTEM_NAME=Generic")
if status != 0 or status_foreign != 0 or status_generic != 0:
    sys.exit(f"{sys.argv[0]}: the scratch project does not configure:\n{said}{said_foreign}{said_generic}")
empty = os.path.join(scratch, "empty.xml")
with open(empty, "w", encoding="utf-8") as file:
    file.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="x" tests="0"></testsuite>\n')


def junit(name, *selection, skip=False, folder=build):
    path = os.path.join(scratch, name + ".xml")
    env = dict(os.environ, SCRATCH_SKIP="1") if skip else {k: v for k, v in os.environ.items() if k != "SCRATCH_SKIP"}
    run(ctest, "--test-dir", folder, "--output-junit", path, *selection, env=env)
    if not os.path.isfile(path):
        sys.exit(f"{sys.argv[0]}: ctest wrote no {path}")
    return path


clean, skipped, passes = junit("clean"), junit("skipped", skip=True), junit("passes", "-R", "^passes$")
on_foreign, on_generic = junit("foreign", folder=foreign), junit("generic", folder=generic)
# A status CTest's JUnit may one day hold, in a copy of the clean run's.
unknown = os.path.join(scratch, "unknown.xml")
with open(clean, encoding="utf-8") as file:
    text = file.read()
with open(unknown, "w", encoding="utf-8") as file:
    file.write(text.replace('status="run"', 'status="flaky"', 1))
environment = dict(os.environ, ci_labels="same-in-every-build", ci_readme_leaves_out="",
                   ci_source_build_alone="", ci_allowed_skips="", ci_linux_builds_run="")
# Each case: its runs (JUnit file, and a kind, as .ci/run writes them: empty
# for check.py to read the build's machine), CI's lists that differ from the
# above, what check.py must say, and whether it must pass.
cases = [
    ("the clean run", [(clean, "host")], {"ci_linux_builds_run": "cmake"}, "tests: 2 passed, 0 failed, 0 skipped",
     True),
    ("the build's machine read from CMake", [(clean, "")], {}, "tests: 2 passed, 0 failed, 0 skipped", True),
    ("a build for another machine, read from CMake, with a test that needs this one", [(on_foreign, "")], {},
     "a build for another machine, has the test passes, labelled needs-a-host-build", False),
    ("a skip allowed, in a run beside one where it passes", [(skipped, "host"), (clean, "host")],
     {"ci_allowed_skips": "skips: its reason"}, "tests: 3 passed, 0 failed, 1 skipped", True),
    ("a skipped test", [(skipped, "host")], {}, "CTest skipped skips (in ", False),
    ("a test no run ran", [(passes, "host")], {}, "skips (of ", False),
    ("a results file missing", [(os.path.join(scratch, "none.xml"), "host")], {}, "cannot read the results", False),
    ("a results file of no test", [(empty, "partial")], {}, "holds no test", False),
    ("a status CTest never wrote, beside a run where the test passes", [(unknown, "host"), (clean, "host")], {},
     'has the status "flaky"', False),
    ("an allowed skip of no test", [(clean, "host")], {"ci_allowed_skips": "gone: its reason"},
     "allowed_skips names gone", False),
    ("an allowed skip without its reason", [(skipped, "host")], {"ci_allowed_skips": "skips"},
     'allowed_skips\'s entry "skips"', False),
    ("a label of the source build alone, run beside it", [(clean, "host")],
     {"ci_source_build_alone": "same-in-every-build"}, "passes, labelled same-in-every-build, ran in ", False),
    ("a label of the source build alone, run in it", [(clean, "source")],
     {"ci_source_build_alone": "same-in-every-build"}, "tests: 2 passed, 0 failed, 0 skipped", True),
    ("a build for another system, which need not run what every Linux build runs", [(on_generic, "")],
     {"ci_linux_builds_run": "gone"}, "tests: 2 passed, 0 failed, 0 skipped", True),
]
if sys.platform.startswith("linux"):  # the scratch build is a Linux one only here
    cases.append(("a Linux build without a test program every Linux build runs", [(clean, "host")],
                  {"ci_linux_builds_run": "gone"}, "has no test that runs gone, which every Linux build runs",
                  False))
folders = {on_foreign: foreign, on_generic: generic}  # each run's build folder, the scratch build's if not here
failed = 0
for name, runs, lists, words, passing in cases:
    manifest = os.path.join(scratch, "runs.tsv")
    with open(manifest, "w", encoding="utf-8") as file:
        file.writelines(f"{folders.get(results, build)}\t{results}\t{kind}\n" for results, kind in runs)
    done = subprocess.run([sys.executable, check_py, "results", manifest], capture_output=True, text=True,
                          env=dict(environment, **lists), check=False)
    said = done.stdout + done.stderr
    if (done.returncode == 0) != passing or words not in said:
        failed += 1
        print(f"FAIL: {name}: check.py ended with {done.returncode} and said\n{said}\n"
              f"  expected {'0' if passing else 'a failure'} and the words: {words}")

# check.py workflow: a workflow preset's steps, its test step with the build
# folder and JUnit file that the presets it inherits give, in a presets file
# of the scratch project; and a preset it cannot read, or one without a test
# step, fails, saying why.
with open(os.path.join(source, "CMakePresets.json"), "w", encoding="utf-8") as file:
    file.write("""{"version": 6,
 "configurePresets": [{"name": "base", "hidden": true, "binaryDir": "${sourceDir}/out/${presetName}"},
                      {"name": "dev", "inherits": "base"}],
 "buildPresets": [{"name": "dev", "configurePreset": "dev"}],
 "testPresets": [{"name": "junit", "hidden": true, "output": {"outputJUnitFile": "results/${presetName}.xml"}},
                 {"name": "dev", "inherits": "junit", "configurePreset": "dev"}],
 "workflowPresets": [
   {"name": "dev", "steps": [{"type": "configure", "name": "dev"}, {"type": "build", "name": "dev"},
                             {"type": "test", "name": "dev"}]},
   {"name": "untested", "steps": [{"type": "configure", "name": "dev"}]}]}
""")
dev = os.path.join(source, "out", "dev")
workflows = [
    ("dev", f"configure\tdev\nbuild\tdev\ntest\tdev\t{dev}\t{os.path.join(dev, 'results', 'dev.xml')}\n", True),
    ("untested", "the workflow preset untested has no test step", False),
    ("absent", "CMakePresets.json has no workflow preset absent", False),
]
for name, words, passing in workflows:
    done = subprocess.run([sys.executable, check_py, "workflow", name], capture_output=True, text=True,
                          cwd=source, check=False)
    said = done.stdout + done.stderr
    if (done.returncode == 0) != passing or (said != words if passing else words not in said):
        failed += 1
        print(f"FAIL: check.py workflow {name} ended with {done.returncode} and said\n{said}\n"
              f"  expected {'0' if passing else 'a failure'} and: {words}")
if failed:
    sys.exit(1)
print(f"check.py told each of the {len(cases) + len(workflows)} cases apart")
