#!/usr/bin/env python3
"""What .ci/run checks, read from files and from CTest's machine-readable
output (its JSON listing and its JUnit results), never from its words for
people.

    check.py lists                 CI's lists (in the environment) held to
                                   CMakePresets.json, the README and CONTRIBUTING
    check.py workflow PRESET       the steps of a workflow preset of
                                   CMakePresets.json, a line each (type and
                                   name; the test step's build folder and JUnit
                                   file too; a tab between): fails on a preset
                                   it cannot read or one with no test step
    check.py results MANIFEST      every run that MANIFEST names (build folder,
                                   JUnit file, and readme (the README's test
                                   command), source (another run of the source
                                   build), partial (a build of one test) or
                                   nothing (a build beside the source build, for
                                   this machine or another, as CMake recorded
                                   it), a tab between):
                                   skipped, never run, labels, the test programs
                                   every Linux build runs; then the totals

Each failure is one line on standard error; the check exits with 1 after any.
"""
import functools
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

failures = []


def fail(what):
    failures.append(what)
    print(f"{sys.argv[0]}: {what}", file=sys.stderr)


def listed(name):
    """A list of .ci/run, passed in the environment as ci_<name>, one item a line."""
    return [item for item in os.environ.get("ci_" + name, "").split("\n") if item]


def check_lists():
    with open("CMakePresets.json", encoding="utf-8") as file:
        presets = [preset["name"] for preset in json.load(file)["workflowPresets"]]
    not_run_here = listed("not_run_here")
    for entry in not_run_here:
        if not re.fullmatch(r"[a-z0-9_-]+: .+", entry):
            fail(f'not_run_here\'s entry "{entry}" is not "<preset>: <why it cannot run here>"')
    ours = listed("source_workflows") + listed("workflows") + [entry.split(":")[0] for entry in not_run_here]
    for preset in set(ours) - set(presets):
        fail(f"{preset} is in source_workflows, workflows or not_run_here, but CMakePresets.json has no such "
             "workflow preset")
    for preset in set(presets) - set(ours):
        fail(f"CMakePresets.json has the workflow preset {preset}, which CI neither runs nor names: add it to "
             "workflows, or to not_run_here with the reason, in .ci/run")
    with open("README.md", encoding="utf-8") as file:
        readme = file.read()
    installs = re.findall(r"^sudo apt-get install (.*)$", readme, re.MULTILINE)
    if not installs:
        fail('README.md shows no line "sudo apt-get install ..." to hold to CI\'s packages')
    for package in " ".join(installs).split():
        if package not in listed("packages"):
            fail(f"README.md installs {package}, which .ci/run does not: add it to packages")
    test_command = f"cmake --workflow --preset {listed('source_workflows')[0]}"
    if test_command not in readme.split("\n"):
        fail(f"README.md no longer shows: {test_command}")
    with open("CONTRIBUTING.md", encoding="utf-8") as file:
        section = re.search(r"^## Before submitting\n(.*?)(?=^## |\Z)", file.read(), re.MULTILINE | re.DOTALL)
    for preset in listed("source_workflows"):
        if not section or f"cmake --workflow --preset {preset}" not in section[1].split("\n"):
            fail(f'CONTRIBUTING.md\'s "Before submitting" no longer gives: cmake --workflow --preset {preset}')
    # No compiler of the matrix is the g++ or clang++ that the default and
    # clang presets build with: it would be built and tested twice.
    for compiler in listed("compilers"):
        family = compiler.rsplit("-", 1)[0]
        versions = [version(name) for name in (compiler, family)]
        if None in versions:
            continue
        if versions[0].split(".")[0] == versions[1].split(".")[0]:
            fail(f"{compiler} of compilers is version {versions[0].split('.')[0]}, as {family} is, which a preset "
                 "already builds with: leave it out of compilers")


def version(compiler):
    """A compiler's version, as it gives it, or None once its absence is told."""
    try:
        done = subprocess.run([compiler, "-dumpversion"], capture_output=True, text=True, check=False)
    except OSError as error:
        fail(f"cannot run {compiler}, of compilers or a preset's: {error} (is its package installed?)")
        return None
    if done.returncode != 0 or not done.stdout.strip():
        fail(f"{compiler} -dumpversion ended with {done.returncode} and printed no version:\n{done.stderr}")
        return None
    return done.stdout.strip()


@functools.lru_cache(maxsize=None)
def listing(build):
    """The tests of a build folder, as CTest's JSON listing gives them."""
    done = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                          check=False)
    if done.returncode != 0:
        fail(f"ctest cannot list the tests of {build}:\n{done.stderr}")
        return []
    return json.loads(done.stdout)["tests"]


def tests_of(build):
    """The tests of a build folder: name -> labels."""
    return {test["name"]: [label for property in test.get("properties", []) if property["name"] == "LABELS"
                           for label in property["value"]]
            for test in listing(build)}


def programs_of(build):
    """The names of the programs the tests of a build folder run (an emulator's too)."""
    return {os.path.basename(word) for test in listing(build) for word in test.get("command", [])
            if os.path.isfile(word)}


def presets():
    try:
        with open("CMakePresets.json", encoding="utf-8") as file:
            return json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"{sys.argv[0]}: cannot read CMakePresets.json: {error}")


def workflow(name):
    """The steps of the workflow preset NAME, its test step with its build
    folder and JUnit file, by the presets' own rules: a preset inherits what it does
    not set; ${sourceDir}, ${presetName} and $env{...} are expanded."""
    document = presets()

    def preset(kind, preset_name):
        found = [each for each in document.get(kind, []) if each.get("name") == preset_name]
        if not found:
            sys.exit(f"{sys.argv[0]}: CMakePresets.json has no {kind[:-7]} preset {preset_name}, which the "
                     f"workflow preset {name} names")
        return found[0]

    def inherited(kind, preset_name, keys):
        """A field of a preset, or of the first preset it inherits that sets it."""
        each = preset(kind, preset_name)
        value = each
        for key in keys:
            value = value.get(key) if isinstance(value, dict) else None
        if value is not None:
            return value
        parents = each.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            value = inherited(kind, parent, keys)
            if value is not None:
                return value
        return None

    def expand(text, preset_name):
        text = text.replace("${sourceDir}", os.getcwd()).replace("${presetName}", preset_name)
        return re.sub(r"\$env\{(\w+)\}", lambda variable: os.environ.get(variable[1], ""), text)

    steps = [each.get("steps", []) for each in document.get("workflowPresets", []) if each.get("name") == name]
    if not steps:
        sys.exit(f"{sys.argv[0]}: CMakePresets.json has no workflow preset {name}")
    tests = [step["name"] for step in steps[0] if step.get("type") == "test"]
    if not tests:
        sys.exit(f"{sys.argv[0]}: the workflow preset {name} has no test step: CI would read no results of it")
    configure = inherited("testPresets", tests[0], ["configurePreset"])
    binary = configure and inherited("configurePresets", configure, ["binaryDir"])
    junit = inherited("testPresets", tests[0], ["output", "outputJUnitFile"])
    if not binary or not junit:
        sys.exit(f"{sys.argv[0]}: the test preset {tests[0]} of the workflow preset {name} names "
                 + ("no configure preset with a binaryDir" if not binary else "no outputJUnitFile")
                 + ": CI cannot find its results")
    build = os.path.normpath(os.path.join(os.getcwd(), expand(binary, configure)))
    where = f"\t{build}\t{os.path.join(build, expand(junit, tests[0]))}"
    for step in steps[0]:
        print(f"{step.get('type')}\t{step.get('name')}{where if step.get('type') == 'test' else ''}")


def system_of(build):
    """The system CMake configured BUILD for, as it recorded (Linux, Windows,
    Emscripten...), and whether that is another machine's."""
    folder = os.path.join(build, "CMakeFiles")
    try:
        versions = [name for name in sorted(os.listdir(folder))
                    if os.path.isfile(os.path.join(folder, name, "CMakeSystem.cmake"))]
        with open(os.path.join(folder, versions[-1], "CMakeSystem.cmake"), encoding="utf-8") as file:
            system = file.read()
    except (OSError, IndexError) as error:
        fail(f"cannot read which machine {build} was built for (its CMakeFiles/*/CMakeSystem.cmake): {error}")
        return None, False
    name = re.search(r'^set\(CMAKE_SYSTEM_NAME "([^"]+)"\)$', system, re.MULTILINE)
    if not name:
        fail(f"cannot read which system {build} was built for: its CMakeSystem.cmake sets no CMAKE_SYSTEM_NAME")
    return name and name[1], 'set(CMAKE_CROSSCOMPILING "TRUE")' in system


def outcomes(junit):
    """The tests of a JUnit file of CTest's: name -> run, fail, notrun or disabled."""
    try:
        root = ElementTree.parse(junit).getroot()
    except (OSError, ElementTree.ParseError) as error:
        fail(f"cannot read the results {junit}: {error}")
        return {}
    results = {case.get("name"): case.get("status") for case in root.iter("testcase")}
    if not results:
        fail(f"{junit} holds no test: a run that ran nothing proves nothing")
    return results


def check_results(manifest):
    labels, allowed_skips = listed("labels"), [entry.split(":")[0] for entry in listed("allowed_skips")]
    for entry in listed("allowed_skips"):
        if not re.fullmatch(r"[^:]+: .+", entry):
            fail(f'allowed_skips\'s entry "{entry}" is not "<test>: <why it may be skipped>"')
    left_out, host_only = set(listed("readme_leaves_out")), "needs-a-host-build"
    source_alone = set(listed("source_build_alone"))
    linux_builds_run = listed("linux_builds_run")
    with open(manifest, encoding="utf-8") as file:
        runs = [line.rstrip("\n").split("\t") for line in file if line.strip()]
    passed, counts, builds, systems = set(), {"run": 0, "fail": 0, "notrun": 0, "disabled": 0}, {}, {}
    for build, junit, *kind in runs:
        if build not in systems:
            systems[build] = system_of(build)
        kind = kind[0] if kind and kind[0] else "foreign" if systems[build][1] else "host"
        results = outcomes(junit)
        builds.setdefault(build, kind)
        for test, status in sorted(results.items()):
            counts[status] = counts.get(status, 0) + 1
            if status == "run":
                passed.add(test)
            elif status in ("notrun", "disabled") and test not in allowed_skips:
                fail(f"CTest skipped {test} (in {junit}): make it pass or fail, leave it out at configure time "
                     "with a message, or name it in allowed_skips with the reason")
            elif status == "fail":
                fail(f"{test} failed (in {junit})")
            elif status not in ("run", "notrun", "disabled"):
                fail(f'{test} has the status "{status}" (in {junit}), which is none of CTest\'s run, fail, '
                     "notrun and disabled: CI cannot tell whether it passed")
        if kind == "readme":  # the README's test command
            for test in sorted(results):
                for label in sorted(left_out & set(tests_of(build).get(test, []))):
                    fail(f"the README's test command ran {test}, labelled {label}, which its test preset "
                         "must leave out")
        if kind in ("host", "foreign"):  # a build beside the source build
            for test in sorted(results):
                for label in sorted(source_alone & set(tests_of(build).get(test, []))):
                    fail(f"{test}, labelled {label}, ran in {build}, beside the source build: its test preset "
                         "must leave that label out, as beside-the-default does")
    carried = set()
    for build, kind in sorted(builds.items()):
        if kind == "partial":  # a build of one test, whose others are another part's
            continue
        if systems[build][0] == "Linux":
            for program in sorted(set(linux_builds_run) - programs_of(build)):
                fail(f"{build}, a build for Linux, has no test that runs {program}, which every Linux build "
                     "runs: its configure says why")
        for test, its_labels in sorted(tests_of(build).items()):
            carried.update(its_labels)
            for label in its_labels:
                if label not in labels:
                    fail(f'the test {test} carries the label "{label}", which is none of: {" ".join(labels)}')
            for label in sorted(left_out & set(its_labels)):
                if "same-in-every-build" in its_labels:
                    fail(f"the test {test} is labelled both {label} and same-in-every-build: a test that the "
                         "README's test command leaves out does not read as cheap")
            if host_only in its_labels and kind == "foreign":
                fail(f"{build}, a build for another machine, has the test {test}, labelled {host_only}")
            if test not in passed:
                fail(f"{test} (of {build}; labels: {', '.join(its_labels) or 'none'}) passed in no part: a test "
                     f"that only other builds have must not carry the labels that they leave out")
    for label in set(labels) - carried:
        fail(f"no test of any build carries the label {label}")
    every_test = {test for build, kind in builds.items() for test in tests_of(build)}
    for test in sorted(set(allowed_skips) - every_test):
        fail(f"allowed_skips names {test}, which no build has: remove it from allowed_skips")
    other = sum(counts.values()) - counts["run"] - counts["fail"] - counts["notrun"] - counts["disabled"]
    print(f"tests: {counts['run']} passed, {counts['fail']} failed, {counts['notrun'] + counts['disabled']} "
          f"skipped{f', {other} of another status' if other else ''}, in {len(runs)} runs of {len(builds)} "
          "build folders")


def main(arguments):
    if arguments[:1] == ["lists"]:
        check_lists()
    elif arguments[:1] == ["workflow"] and len(arguments) == 2:
        workflow(arguments[1])
    elif arguments[:1] == ["results"] and len(arguments) == 2:
        check_results(arguments[1])
    else:
        sys.exit(__doc__)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
