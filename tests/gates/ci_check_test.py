#!/usr/bin/env python3
"""Holds .ci/check.py's reading of CTest's results to a scratch project of two
tests, one that passes and one that CTest skips when SCRATCH_SKIP is set: each
fault CI must catch is made by CTest itself (a skip, a test its build never
ran, a results file missing or empty, a status it never wrote), and check.py
must fail, naming it, as on lists that are wrong (an allowed skip that names
no test or gives no reason, a label of no workflow, a list missing), on a
Linux build without a test program that every Linux build runs, and on a
label run where it must not be; the clean run, and a skip allowed, must pass.
Its listing of CI's workflow runs is held to a scratch presets file, and its
holding of the lists to that file, a README and a CONTRIBUTING of the scratch
project's.

    ci_check_test.py CHECK_PY SCRATCH CMAKE CTEST
"""
import json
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
# A build beside the source build may have a test of its own, unlabelled, and
# (ALL) one of a label the source build alone runs.
if(SCRATCH_EXTRA)
    add_test(NAME cheap COMMAND "${CMAKE_COMMAND}" -E true)
endif()
if(SCRATCH_EXTRA STREQUAL "ALL")
    add_test(NAME only-beside COMMAND "${CMAKE_COMMAND}" -E true)
    set_tests_properties(only-beside PROPERTIES LABELS same-in-every-build)
endif()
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
# And two beside the source build: one with a test the source build lacks.
beside_cheap, beside_all = os.path.join(scratch, "beside-cheap"), os.path.join(scratch, "beside-all")
status_cheap, said_cheap = run(cmake, "-S", source, "-B", beside_cheap, "-DSCRATCH_EXTRA=CHEAP")
status_all, said_all = run(cmake, "-S", source, "-B", beside_all, "-DSCRATCH_EXTRA=ALL")
if status != 0 or status_foreign != 0 or status_generic != 0 or status_cheap != 0 or status_all != 0:
    sys.exit(f"{sys.argv[0]}: the scratch project does not configure:\n{said}{said_foreign}{said_generic}"
             f"{said_cheap}{said_all}")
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
generic_passes = junit("generic-passes", "-R", "^passes$", folder=generic)
# The runs beside the source build, leaving out the label it alone runs.
on_cheap = junit("beside-cheap", "-LE", "^same-in-every-build$", folder=beside_cheap)
on_all = junit("beside-all", "-LE", "^same-in-every-build$", folder=beside_all)
# A status CTest's JUnit may one day hold, in a copy of the clean run's.
unknown = os.path.join(scratch, "unknown.xml")
with open(clean, encoding="utf-8") as file:
    text = file.read()
with open(unknown, "w", encoding="utf-8") as file:
    file.write(text.replace('status="run"', 'status="flaky"', 1))


def lists_file(**changed):
    """A lists file for check.py: the scratch project's lists, but CHANGED (None: left out)."""
    items = {"source_workflows": ["default", "whole-project"], "labels": {"same-in-every-build": "everywhere"},
             "allowed_skips": {}, "linux_builds_run": []}
    items.update(changed)
    path = os.path.join(scratch, "lists.json")
    with open(path, "w", encoding="utf-8") as file:
        json.dump({name: {"what": "the scratch project's", "items": value} for name, value in items.items()
                   if value is not None}, file)
    return path


# Each case: its runs (JUnit file, and its kind, as .ci/run writes it), CI's
# lists that differ from the scratch project's, what check.py must say, and
# whether it must pass. The scratch build is this machine's.
source_alone = {"labels": {"same-in-every-build": "default"}}
cases = [
    ("the clean run", [(clean, "beside")], {"linux_builds_run": ["cmake"]}, "tests: 2 passed, 0 failed, 0 skipped",
     True),
    ("a build for another machine, read from CMake, with a test that needs this one", [(on_foreign, "beside")],
     {"labels": {"same-in-every-build": "everywhere", "needs-a-host-build": "everywhere"}},
     "a build for another machine, has the test passes, labelled needs-a-host-build", False),
    ("a skip allowed, in a run beside one where it passes", [(skipped, "beside"), (clean, "beside")],
     {"allowed_skips": {"skips": "its reason"}}, "tests: 3 passed, 0 failed, 1 skipped", True),
    ("a skipped test", [(skipped, "beside")], {}, "CTest skipped skips (in ", False),
    ("a test no run ran", [(passes, "beside")], {}, "skips (of ", False),
    ("a test its build never ran, though another build ran one of its name", [(clean, "beside"),
     (generic_passes, "beside")], {}, "skips (of " + generic, False),
    ("a results file missing", [(os.path.join(scratch, "none.xml"), "beside")], {}, "cannot read the results", False),
    ("a results file of no test", [(empty, "partial")], {}, "holds no test", False),
    ("a status CTest never wrote, beside a run where the test passes", [(unknown, "beside"), (clean, "beside")], {},
     'has the status "flaky"', False),
    ("an allowed skip of no test", [(clean, "beside")], {"allowed_skips": {"gone": "its reason"}},
     "allowed_skips names gone", False),
    ("an allowed skip without its reason", [(skipped, "beside")], {"allowed_skips": {"skips": ""}},
     "allowed_skips gives skips no reason", False),
    ("a label of the source build alone, run beside it", [(clean, "beside")], source_alone,
     "passes, labelled same-in-every-build, ran in ", False),
    ("a label of the source build alone, run in it", [(clean, "source")], source_alone,
     "tests: 2 passed, 0 failed, 0 skipped", True),
    ("a label of the source build alone, left out beside it", [(clean, "source"), (on_cheap, "beside")],
     source_alone, "tests: 3 passed, 0 failed, 0 skipped", True),
    ("a label of the source build alone, of a test beside it that the source build lacks",
     [(clean, "source"), (on_all, "beside")], source_alone,
     "only-beside (of " + beside_all + ") is labelled same-in-every-build, which the source build alone runs, "
     "but the source build has no such test", False),
    ("a label of the README's test command run by it", [(clean, "readme")],
     {"labels": {"same-in-every-build": "whole-project"}}, "the README's test command ran passes", False),
    ("a label given to no workflow of the source build", [(clean, "beside")],
     {"labels": {"same-in-every-build": "nightly"}}, 'is run in "nightly"', False),
    ("a list missing", [(clean, "beside")], {"linux_builds_run": None}, "has no list linux_builds_run", False),
    ("a build for another system, which need not run what every Linux build runs", [(on_generic, "beside")],
     {"linux_builds_run": ["gone"]}, "tests: 2 passed, 0 failed, 0 skipped", True),
]
if sys.platform.startswith("linux"):  # the scratch build is a Linux one only here
    cases.append(("a Linux build without a test program every Linux build runs", [(clean, "beside")],
                  {"linux_builds_run": ["gone"]}, "has no test that runs gone, which every Linux build runs",
                  False))
folders = {on_foreign: foreign, on_generic: generic, generic_passes: generic, on_cheap: beside_cheap,
           on_all: beside_all}  # each run's build folder, the scratch build's if not here


def told(title, arguments, lists, words, passing, exact=False):
    """Whether check.py ARGUMENTS, run in the scratch source with the lists
    file LISTS, ends as PASSING says and says WORDS (all it says, if EXACT);
    if not, says so."""
    done = subprocess.run([sys.executable, check_py, *arguments], capture_output=True, text=True, cwd=source,
                          env=dict(os.environ, CI_LISTS=lists), check=False)
    said = done.stdout + done.stderr
    if (done.returncode == 0) == passing and (said == words if exact else words in said):
        return True
    print(f"FAIL: {title}: check.py ended with {done.returncode} and said\n{said}\n"
          f"  expected {'0' if passing else 'a failure'} and {'all of it' if exact else 'the words'}: {words}")
    return False


failed = 0
for name, runs, changed, words, passing in cases:
    manifest = os.path.join(scratch, "runs.tsv")
    with open(manifest, "w", encoding="utf-8") as file:
        file.writelines(f"{folders.get(results, build)}\t{results}\t{kind}\n" for results, kind in runs)
    failed += not told(name, ["results", manifest], lists_file(**changed), words, passing)

# check.py parts: each workflow run, the build folder and JUnit file of its
# test step as the presets it inherits give them, those of a list's workflow
# once for each item with the variable its presets read, the source build's in
# its own tree; and a preset it cannot read, or one without a test step, fails,
# saying why.
presets = """{"version": 6,
 "configurePresets": [{"name": "base", "hidden": true, "binaryDir": "${sourceDir}/out/${presetName}"},
                      {"name": "dev", "inherits": "base",
                       "cacheVariables": {"COMMANDS_CLANG_FORMAT": "clang-format-14"}},
                      {"name": "each", "binaryDir": "${sourceDir}/out/each-$env{SCRATCH_FLAVOUR}"}],
 "buildPresets": [{"name": "dev", "configurePreset": "dev"}],
 "testPresets": [{"name": "junit", "hidden": true, "output": {"outputJUnitFile": "results/${presetName}.xml"}},
                 {"name": "dev", "inherits": "junit", "configurePreset": "dev"},
                 {"name": "each", "inherits": "junit", "configurePreset": "each"}],
 "workflowPresets": [
   {"name": "dev", "steps": [{"type": "configure", "name": "dev"}, {"type": "build", "name": "dev"},
                             {"type": "test", "name": "dev"}]},
   {"name": "each", "steps": [{"type": "test", "name": "each"}]},
   {"name": "untested", "steps": [{"type": "configure", "name": "dev"}]}]}
"""
copy = os.path.join(scratch, "copy")
for folder in (source, copy):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "CMakePresets.json"), "w", encoding="utf-8") as file:
        file.write(presets)
dev, each = os.path.join(copy, "out", "dev"), os.path.join(source, "out", "each-")
expected = (f"readme\tdev\tdev\t-\t-\t{dev}\t{os.path.join(dev, 'results', 'dev.xml')}\n"
            f"beside\tdev\tdev\t-\t-\t{os.path.join(source, 'out', 'dev')}\t"
            f"{os.path.join(source, 'out', 'dev', 'results', 'dev.xml')}\n"
            + "".join(f"beside\teach-{flavour}\teach\tSCRATCH_FLAVOUR\t{flavour}\t{each}{flavour}\t"
                      f"{os.path.join(each + flavour, 'results', 'each.xml')}\n" for flavour in ("sweet", "sour")))
each_of = {"each_of": {"each": ["flavours", "SCRATCH_FLAVOUR"]}, "flavours": ["sweet", "sour"]}
workflows = [
    ("dev, and each once for each flavour", {"source_workflows": ["dev"], "workflows": ["dev", "each"], **each_of},
     expected, True),
    ("a workflow without a test step", {"source_workflows": ["untested"], "workflows": [], "each_of": {}},
     "the workflow preset untested has no test step", False),
    ("a workflow that is not there", {"source_workflows": ["absent"], "workflows": [], "each_of": {}},
     "CMakePresets.json has no workflow preset absent", False),
    ("a list of each_of that is not there", {"source_workflows": [], "workflows": ["each"],
     "each_of": {"each": ["tastes", "SCRATCH_FLAVOUR"]}}, "has no list tastes", False),
]
for name, changed, words, passing in workflows:
    failed += not told(f"check.py parts, {name}", ["parts", copy], lists_file(**changed), words, passing,
                       exact=passing)

# check.py lists: CI's lists held to the presets, the README and CONTRIBUTING
# of the scratch project (its workflow presets dev, each and untested).
with open(os.path.join(source, "README.md"), "w", encoding="utf-8") as file:
    file.write("sudo apt-get install git\n\ncmake --workflow --preset dev\n")
with open(os.path.join(source, "CONTRIBUTING.md"), "w", encoding="utf-8") as file:
    file.write("## Before submitting\n\nsudo apt-get install shellcheck\ncmake --workflow --preset dev\n")
sound = {"source_workflows": ["dev"], "workflows": ["each"], "not_run_here": {"untested": "its reason"},
         "each_of": {}, "compilers": [], "cpus": [], "packages": ["git", "shellcheck", "clang-format-14"],
         "labels": {"same-in-every-build": "dev"}}
checked = [
    ("the scratch project's lists", {}, "", True),
    ("a workflow preset CI neither runs nor names", {"not_run_here": {}},
     "CMakePresets.json has the workflow preset untested, which CI neither runs nor names", False),
    ("a workflow of the lists that is no preset", {"workflows": ["each", "absent"]},
     "absent is in source_workflows, workflows or not_run_here, but CMakePresets.json has no such", False),
    ("a workflow not run here without its reason", {"not_run_here": {"untested": " "}},
     "not_run_here gives untested no reason", False),
    ("each_of for a workflow CI does not run", {"each_of": {"nightly": ["cpus", "SCRATCH_CPU"]}},
     "each_of names nightly, which is not in workflows", False),
    ("a package the README installs and CI does not", {"packages": ["shellcheck", "clang-format-14"]},
     "README.md installs git, which CI does not", False),
    ("a package CONTRIBUTING installs and CI does not", {"packages": ["git", "clang-format-14"]},
     "CONTRIBUTING.md installs shellcheck, which CI does not", False),
    ("a tool of a preset at a version CI does not install", {"packages": ["git", "shellcheck", "clang-format-15"]},
     "the preset dev runs clang-format-14 (COMMANDS_CLANG_FORMAT), which is not a package of CI's", False),
    ("each_of over an empty list", {"each_of": {"each": ["flavours", "SCRATCH_FLAVOUR"]}, "flavours": []},
     "each_of runs each once for each item of flavours, which is empty", False),
    ("a source workflow CONTRIBUTING does not give", {"source_workflows": ["dev", "each"], "workflows": []},
     'CONTRIBUTING.md\'s "Before submitting" no longer gives: cmake --workflow --preset each', False),
]
for name, changed, words, passing in checked:
    failed += not told(f"check.py lists, {name}", ["lists"], lists_file(**dict(sound, **changed)), words, passing)
if failed:
    sys.exit(1)
print(f"check.py told each of the {len(cases) + len(workflows) + len(checked)} cases apart")
