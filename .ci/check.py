#!/usr/bin/env python3
"""CI's lists (.ci/lists.json, or the file CI_LISTS names) and what .ci/run
checks, read from files and from CTest's machine-readable output (its JSON
listing and its JUnit results), never from its words for people.

    check.py list NAME          the items of a list, a line each; packages with
                                those of compilers and cpus
    check.py lists              the lists held to CMakePresets.json, the
                                README and CONTRIBUTING
    check.py parts SOURCE       each workflow run of CI, a line each: its kind
                                (readme, source or beside), its part's name,
                                its preset, the variable and value it is run
                                with (- for none), its build folder and JUnit
                                file, a tab between; those of source_workflows
                                in the tree SOURCE
    check.py results MANIFEST   every run that MANIFEST names (build folder,
                                JUnit file, and a kind: readme, source, beside
                                or partial, a build of one test; a tab
                                between): skipped, never run, labels, the test
                                programs every Linux build runs; then the totals

Each failure is one line on standard error; the check exits with 1 after any.
"""
import collections
import functools
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

LISTS = os.environ.get("CI_LISTS") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "lists.json")
failures = []


def fail(what):
    failures.append(what)
    print(f"{sys.argv[0]}: {what}", file=sys.stderr)


@functools.lru_cache(maxsize=None)
def read_json(path):
    """A JSON file, read once; the reader leaves it as it is."""
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"{sys.argv[0]}: cannot read {path}: {error}")


def listed(name):
    """The items of a list of CI's: a list, or for the lists that give each
    item a value (a reason, a workflow), an object."""
    entry = read_json(LISTS).get(name)
    if not isinstance(entry, dict) or not isinstance(entry.get("what"), str) or "items" not in entry:
        sys.exit(f'{sys.argv[0]}: {LISTS} has no list {name} (an object with what it holds, "what", and its "items")')
    return entry["items"]


def packages():
    """Debian's packages of CI: its list, each compiler's (clang++-16 from
    clang-16) and each CPU's cross compiler."""
    return (listed("packages") + [compiler.replace("clang++", "clang", 1) for compiler in listed("compilers")]
            + ["g++-" + cpu for cpu in listed("cpus")])


Labels = collections.namedtuple("Labels", "where readme_leaves_out source_alone")


@functools.lru_cache(maxsize=None)
def labels():
    """The labels: where, name -> the workflow of the source build that alone
    runs its tests, or everywhere; readme_leaves_out, those the README's test
    command leaves out; source_alone, those the source build alone runs."""
    where, source = listed("labels"), listed("source_workflows")
    for label, workflow in where.items():
        if workflow != "everywhere" and workflow not in source:
            fail(f'the label {label} is run in "{workflow}", which is neither a workflow of source_workflows '
                 "nor everywhere")
    return Labels(where, {label for label, workflow in where.items() if workflow in source[1:]},
                  {label for label, workflow in where.items() if workflow in source})


def check_lists():
    presets = [preset["name"] for preset in read_json("CMakePresets.json")["workflowPresets"]]
    ours = listed("source_workflows") + listed("workflows") + list(listed("not_run_here"))
    for preset, why in listed("not_run_here").items():
        if not isinstance(why, str) or not why.strip():
            fail(f"not_run_here gives {preset} no reason")
    for preset in set(ours) - set(presets):
        fail(f"{preset} is in source_workflows, workflows or not_run_here, but CMakePresets.json has no such "
             "workflow preset")
    for preset in set(presets) - set(ours):
        fail(f"CMakePresets.json has the workflow preset {preset}, which CI neither runs nor names: add it to "
             f"workflows, or to not_run_here with the reason, in {LISTS}")
    for preset, (of, _) in listed("each_of").items():
        if not listed(of):
            fail(f"each_of runs {preset} once for each item of {of}, which is empty: {preset} would not run")
        if preset not in listed("workflows"):
            fail(f"each_of names {preset}, which is not in workflows")
    labels()
    pages = {}
    for page in ("README.md", "CONTRIBUTING.md"):
        with open(page, encoding="utf-8") as file:
            pages[page] = file.read()
        for package in " ".join(re.findall(r"^sudo apt-get install (.*)$", pages[page], re.MULTILINE)).split():
            if package not in packages():
                fail(f"{page} installs {package}, which CI does not: add it to packages in {LISTS}")
    if not re.search(r"^sudo apt-get install ", pages["README.md"], re.MULTILINE):
        fail('README.md shows no line "sudo apt-get install ..." to hold to CI\'s packages')
    # The tools a preset names by their version are CI's packages.
    for preset in read_json("CMakePresets.json")["configurePresets"]:
        for variable in ("CMAKE_CXX_CLANG_TIDY", "CMAKE_CXX_CPPCHECK", "COMMANDS_CLANG_FORMAT"):
            tool = preset.get("cacheVariables", {}).get(variable, "").split(";")[0]
            if tool and tool not in packages():
                fail(f"the preset {preset['name']} runs {tool} ({variable}), which is not a package of CI's: "
                     f"name the same version in packages of {LISTS}")
    test_command = f"cmake --workflow --preset {listed('source_workflows')[0]}"
    if test_command not in pages["README.md"].split("\n"):
        fail(f"README.md no longer shows: {test_command}")
    section = re.search(r"^## Before submitting\n(.*?)(?=^## |\Z)", pages["CONTRIBUTING.md"], re.MULTILINE | re.DOTALL)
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


def test_step(name, tree, environment):
    """The build folder and JUnit file of the test step of the workflow preset
    NAME of TREE's CMakePresets.json, by the presets' own rules: a preset
    inherits what it does not set; ${sourceDir}, ${presetName} and $env{...}
    (ENVIRONMENT over this one's) are expanded."""
    document = read_json(os.path.join(tree, "CMakePresets.json"))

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
        text = text.replace("${sourceDir}", tree).replace("${presetName}", preset_name)
        variables = dict(os.environ, **environment)
        return re.sub(r"\$env\{(\w+)\}", lambda variable: variables.get(variable[1], ""), text)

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
    build = os.path.normpath(os.path.join(tree, expand(binary, configure)))
    return build, os.path.join(build, expand(junit, tests[0]))


def parts(source):
    """Each workflow run of CI, as check.py parts prints it."""
    def line(kind, part, preset, tree, variable="-", value="-"):
        build, junit = test_step(preset, tree, {} if variable == "-" else {variable: value})
        print("\t".join([kind, part, preset, variable, value, build, junit]))

    for index, preset in enumerate(listed("source_workflows")):
        line("source" if index else "readme", preset, preset, os.path.abspath(source))
    each_of = listed("each_of")
    for preset in listed("workflows"):
        if preset in each_of:
            of, variable = each_of[preset]
            for value in listed(of):
                line("beside", f"{preset}-{value}", preset, os.getcwd(), variable, value)
        else:
            line("beside", preset, preset, os.getcwd())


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


@functools.lru_cache(maxsize=None)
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


def check_run(build, junit, kind, passed, counts):
    """One run's results: what failed or was skipped, and labels run where
    they must not be; its passes are added to PASSED[BUILD]."""
    allowed_skips, known = listed("allowed_skips"), labels()
    results = outcomes(junit)
    for test, status in sorted(results.items()):
        counts[status] = counts.get(status, 0) + 1
        if status == "run":
            passed.setdefault(build, set()).add(test)
        elif status in ("notrun", "disabled") and test not in allowed_skips:
            fail(f"CTest skipped {test} (in {junit}): make it pass or fail, leave it out at configure time "
                 f"with a message, or name it in allowed_skips with the reason")
        elif status == "fail":
            fail(f"{test} failed (in {junit})")
        elif status not in ("run", "notrun", "disabled"):
            fail(f'{test} has the status "{status}" (in {junit}), which is none of CTest\'s run, fail, '
                 "notrun and disabled: CI cannot tell whether it passed")
    for test in sorted(results):
        its_labels = set(tests_of(build).get(test, []))
        for label in sorted(known.readme_leaves_out & its_labels if kind == "readme" else ()):
            fail(f"the README's test command ran {test}, labelled {label}, which its test preset must leave out")
        for label in sorted(known.source_alone & its_labels if kind == "beside" else ()):
            fail(f"{test}, labelled {label}, ran in {build}, beside the source build: its test preset must "
                 "leave that label out, as beside-the-default does")


def check_build(build, kind, passed, source_build):
    """One build folder's tests: their labels, and each passed in a run of
    that build (or, of a label the source build alone runs, in the source
    build); a Linux build runs the programs of linux_builds_run."""
    known = labels()
    name, foreign = system_of(build)
    if name == "Linux":
        for program in sorted(set(listed("linux_builds_run")) - programs_of(build)):
            fail(f"{build}, a build for Linux, has no test that runs {program}, which every Linux build runs: "
                 "its configure says why")
    for test, its_labels in sorted(tests_of(build).items()):
        for label in its_labels:
            if label not in known.where:
                fail(f'the test {test} carries the label "{label}", which is none of: {" ".join(known.where)}')
        for label in sorted(known.readme_leaves_out & set(its_labels)):
            if "same-in-every-build" in its_labels:
                fail(f"the test {test} is labelled both {label} and same-in-every-build: a test that the "
                     "README's test command leaves out does not read as cheap")
        if "needs-a-host-build" in its_labels and foreign:
            fail(f"{build}, a build for another machine, has the test {test}, labelled needs-a-host-build")
        # A test beside the source build of a label it alone runs passes
        # there, in the source build, which must have it; any other test
        # passes in a run of its own build.
        sources = sorted(known.source_alone & set(its_labels)) if kind == "beside" else []
        if sources and test not in (tests_of(source_build) if source_build else {}):
            fail(f"{test} (of {build}) is labelled {', '.join(sources)}, which the source build alone runs, "
                 "but the source build has no such test")
        elif not sources and test not in passed.get(build, set()):
            fail(f"{test} (of {build}; labels: {', '.join(its_labels) or 'none'}) passed in no run of that build")


def check_results(manifest):
    for test, why in listed("allowed_skips").items():
        if not isinstance(why, str) or not why.strip():
            fail(f"allowed_skips gives {test} no reason")
    with open(manifest, encoding="utf-8") as file:
        runs = [line.rstrip("\n").split("\t") for line in file if line.strip()]
    passed, counts, builds = {}, {"run": 0, "fail": 0, "notrun": 0, "disabled": 0}, {}
    for build, junit, kind in runs:
        if kind not in ("readme", "source", "beside", "partial"):
            sys.exit(f"{sys.argv[0]}: {manifest} gives the run {junit} the kind {kind!r}, which is none of readme, "
                     "source, beside and partial")
        check_run(build, junit, kind, passed, counts)
        builds.setdefault(build, "source" if kind == "readme" else kind)
    source_builds = [build for build, kind in builds.items() if kind == "source"]
    for build, kind in sorted(builds.items()):
        if kind != "partial":  # a build of one test, whose others are another part's
            check_build(build, kind, passed, source_builds[0] if source_builds else None)
    carried = {label for build in builds for its_labels in tests_of(build).values() for label in its_labels}
    for label in set(labels().where) - carried:
        fail(f"no test of any build carries the label {label}")
    every_test = {test for build in builds for test in tests_of(build)}
    for test in sorted(set(listed("allowed_skips")) - every_test):
        fail(f"allowed_skips names {test}, which no build has: remove it from allowed_skips")
    other = sum(counts.values()) - counts["run"] - counts["fail"] - counts["notrun"] - counts["disabled"]
    print(f"tests: {counts['run']} passed, {counts['fail']} failed, {counts['notrun'] + counts['disabled']} "
          f"skipped{f', {other} of another status' if other else ''}, in {len(runs)} runs of {len(builds)} "
          "build folders")


def main(arguments):
    if arguments[:1] == ["list"] and len(arguments) == 2:
        items = packages() if arguments[1] == "packages" else listed(arguments[1])
        print("\n".join(items))
    elif arguments == ["lists"]:
        check_lists()
    elif arguments[:1] == ["parts"] and len(arguments) == 2:
        parts(arguments[1])
    elif arguments[:1] == ["results"] and len(arguments) == 2:
        check_results(arguments[1])
    else:
        sys.exit(__doc__)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
