#!/usr/bin/env python3
"""What .ci/run checks, read from files and from CTest's machine-readable
output (its JSON listing and its JUnit results), never from its words for
people.

    check.py lists                 CI's lists (in the environment) held to
                                   CMakePresets.json, the README and CONTRIBUTING
    check.py labelled LABEL...     of the JSON listing on standard input, the
                                   tests that carry a LABEL, as one regex for -E
    check.py results MANIFEST      every run that MANIFEST names (build folder,
                                   JUnit file, and host, foreign, readme (the
                                   README's test command) or partial (a build
                                   of one test), a tab between):
                                   skipped, never run, labels; then the totals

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
        versions = [subprocess.run([name, "-dumpversion"], capture_output=True, text=True, check=True).stdout
                    for name in (compiler, family)]
        if versions[0].split(".")[0] == versions[1].split(".")[0]:
            fail(f"{compiler} of compilers is version {versions[0].split('.')[0]}, as {family} is, which a preset "
                 "already builds with: leave it out of compilers")


@functools.lru_cache(maxsize=None)
def tests_of(build):
    """The tests of a build folder, by CTest's JSON listing: name -> labels."""
    done = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                          check=False)
    if done.returncode != 0:
        fail(f"ctest cannot list the tests of {build}:\n{done.stderr}")
        return {}
    return {test["name"]: [label for property in test.get("properties", []) if property["name"] == "LABELS"
                           for label in property["value"]]
            for test in json.loads(done.stdout)["tests"]}


def labelled(labels):
    """One regex for ctest -E: the tests of the listing that carry any label."""
    tests = json.load(sys.stdin)["tests"]
    names = [re.sub(r"([][.()*+?^$|\\{}])", r"\\\1", test["name"]) for test in tests
             if any(property["name"] == "LABELS" and set(property["value"]) & set(labels)
                    for property in test.get("properties", []))]
    if names:
        print("^(" + "|".join(names) + ")$")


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
    left_out, host_only = set(listed("readme_leaves_out")), "needs-a-host-build"
    with open(manifest, encoding="utf-8") as file:
        runs = [line.rstrip("\n").split("\t") for line in file if line.strip()]
    passed, counts, builds = set(), {"run": 0, "fail": 0, "notrun": 0, "disabled": 0}, {}
    for build, junit, kind in runs:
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
        if kind == "readme":  # the README's test command
            for test in sorted(results):
                for label in sorted(left_out & set(tests_of(build).get(test, []))):
                    fail(f"the README's test command ran {test}, labelled {label}, which its test preset "
                         "must leave out")
    carried = set()
    for build, kind in sorted(builds.items()):
        if kind == "partial":  # a build of one test, whose others are another part's
            continue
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
    print(f"tests: {counts['run']} passed, {counts['fail']} failed, {counts['notrun'] + counts['disabled']} "
          f"skipped, in {len(runs)} runs of {len(builds)} build folders")


def main(arguments):
    if arguments[:1] == ["lists"]:
        check_lists()
    elif arguments[:1] == ["labelled"] and len(arguments) > 1:
        labelled(arguments[1:])
    elif arguments[:1] == ["results"] and len(arguments) == 2:
        check_results(arguments[1])
    else:
        sys.exit(__doc__)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
