#!/usr/bin/python3
"""The page in headless Chromium, driven from the keyboard through one fixed
sequence. It fails, saying why, unless the programs print their golden texts,
the invoker's slots, its dropped and skipped commands, the undo history and the
macro's calls hold what the examples' own tests say, the objects' bytes shown
are the module's memory with each field where the ABI puts it, the call of
cmds[0] is followed through the vtable the object points at, the session
refuses what it does not know, the console shows no error, every control is
labelled and reached with Tab, axe-core finds no violation at 1280 and 360 px
before and after every control, the programs' texts keep their lines at a
phone's width, and the built page is small and holds no folder of the builder.
It also fails unless the call followed is that of the first slot that holds a
command, the session's explanations are drawn apart from what it reports, in
the legend's style, and no code in the prose breaks across lines at either
width. It leaves a screenshot of the page where it is told."""

import argparse
import base64
import difflib
import json
import os
import pathlib
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# Generous, for a loaded machine: every wait ends as soon as its condition holds.
WAIT_SECONDS = 120
# The invoker's slots: invoker::capacity, as tests/unit/invoker_test.cpp holds it.
SLOTS = 2
PHONE_WIDTH = 360
DESK_WIDTH = 1280
# The whole page, its HTML, its script and its module, built optimised: half
# the megabyte it may take at most, and less than a build at -O0 comes to.
PAGE_BYTES_LIMIT = 500_000

failures = []
console = []


class Stop(Exception):
    """A failure after which the sequence cannot go on."""


def fail(message):
    failures.append(message)


def start_browser(chromium, chromedriver, profile):
    options = Options()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", f"--user-data-dir={profile}", f"--window-size={DESK_WIDTH},1000"):
        options.add_argument(flag)
    if os.geteuid() == 0:  # Chromium refuses to run as root inside its sandbox
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)
    driver.set_script_timeout(WAIT_SECONDS)  # axe-core's run, on a loaded machine
    return driver


def read_console(driver):
    """The console's errors since the last read (the browser hands each out once), kept in `console`."""
    new = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    console.extend(new)
    return new


def wait(driver, condition, what):
    def holds(_):
        if read_console(driver):
            raise Stop(f"{what}: the browser's console shows an error")
        return driver.execute_script(condition)

    try:
        WebDriverWait(driver, WAIT_SECONDS).until(holds)
    except TimeoutException:
        raise Stop(f"{what}: nothing after {WAIT_SECONDS} s") from None


def focused(driver):
    return driver.execute_script("return document.activeElement")


def controls(driver):
    return driver.find_elements(By.CSS_SELECTOR, "button, input, select, textarea, a[href], [tabindex]")


def press(driver, control):
    """Tab to the control, then Enter, as a keyboard alone would, and wait for the page to act."""
    target = driver.find_element(By.ID, control)
    for _ in range(2 * len(controls(driver)) + 2):
        if focused(driver) == target:
            break
        ActionChains(driver).send_keys(Keys.TAB).perform()
    else:
        raise Stop(f"#{control} is never reached with Tab")
    actions = int(driver.execute_script("return document.body.dataset.actions"))
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    wait(driver, f"return Number(document.body.dataset.actions) > {actions}", f"after Enter on #{control}")
    check_axe(driver, f"after #{control}")


AXE = {"source": None}
# Each rule axe-core found broken, at each width: what it said the first time,
# when that was, and how many times it was found.
AXE_FOUND = {}


def set_width(driver, width):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
    wait(driver, f"return window.innerWidth === {width}", f"the window at {width} px wide")


def check_axe(driver, when):
    """axe-core's rules on the page as it is now, at both widths."""
    if driver.execute_script("return typeof window.axe") == "undefined":
        driver.execute_script(AXE["source"])
    for width in (PHONE_WIDTH, DESK_WIDTH):
        set_width(driver, width)
        found = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, { resultTypes: ["violations"] })
               .then(r => done(r.violations.map(v => [v.id, `${v.id} (${v.impact}): ${v.help}: ` +
                                                      v.nodes.map(n => n.target.join(" ")).join(", ")])))
               .catch(e => done([["failed", `axe-core failed: ${e}`]]));""")
        for rule, violation in found:
            first = AXE_FOUND.setdefault((width, rule), [when, violation, 0])
            first[2] += 1


def report_axe():
    """One failure for each rule broken at each width, not one for each time it was found."""
    for (width, _), (when, violation, times) in AXE_FOUND.items():
        again = f", and found {times - 1} more times after" if times > 1 else ""
        fail(f"axe-core {when}, at {width} px: {violation}{again}")


def data(driver, selector, *keys):
    return driver.execute_script(
        "return [...document.querySelectorAll(arguments[0])].map(e => arguments[1].map(k => e.dataset[k]))",
        selector, list(keys))


def lines_of(path):
    return path.read_bytes().decode().splitlines()


def check_programs(driver, goldens):
    shown = {pre.get_attribute("id") for pre in driver.find_elements(By.CSS_SELECTOR, "#programs pre[id]")}
    expected = {f"program-{name}" for name in goldens}
    if shown != expected:
        fail(f"the page runs the programs {sorted(shown)}, the build registers {sorted(expected)}")
    for name, golden in goldens.items():
        elements = driver.find_elements(By.ID, f"program-{name}")
        if not elements:
            continue
        about = driver.find_elements(By.ID, f"about-{name}")
        if not about or not about[0].get_attribute("textContent").strip():
            fail(f"the page says nothing of what {name} shows: page/page.js's aboutPrograms has no sentence for it")
        printed = elements[0].get_attribute("textContent").encode()
        status = elements[0].get_attribute("data-status")
        want = golden.read_bytes()
        if status != "0":
            fail(f"{name} ended with {status} on the page, not 0")
        if printed != want:
            got_lines, want_lines = printed.decode().splitlines(True), want.decode().splitlines(True)
            diff = "".join(difflib.unified_diff(want_lines, got_lines, str(golden), "the page"))
            fail(f"what {name} printed on the page ({len(got_lines)} lines, {len(printed)} bytes) is not "
                 f"{golden} ({len(want_lines)} lines, {len(want)} bytes), byte for byte:\n{diff}")


def trace(driver, list_id):
    return [tuple(row) for row in data(driver, f"#{list_id} li", "depth", "kind", "name")]


GLOB = "glob, a globCall"
MEMBER = "member, a mgrCall"
NULL = "null"

# The invoker's cases, each from a new invoker: the controls pressed, then what
# the C++ must report: each add taken or dropped, what the slots hold, the
# commands invoke ran in order, what became of each slot in that invoke, and the
# slot whose call is followed, the first that holds a command.
INVOKER_CASES = (
    ("two commands, then a third that finds no slot (ThirdCommandIsDropped)",
     ("add-global", "add-member", "add-global", "invoke"),
     [True, True, False], [GLOB, MEMBER], [GLOB, MEMBER], ["ran", "ran"], 0),
    ("a null first takes a slot and is skipped (NullTakesASlotSoTheThirdIsDropped)",
     ("add-null", "add-global", "add-member", "invoke"),
     [True, True, False], [NULL, GLOB], [GLOB], ["skipped", "ran"], 1),
    ("one command, one slot left free",
     ("add-member", "invoke"),
     [True], [MEMBER, ""], [MEMBER], ["ran", "free"], 0),
)


def followed_slot(driver):
    return int(driver.find_element(By.ID, "call").get_attribute("data-slot"))


def page_state(driver):
    return json.loads(driver.execute_script("return window.commandsPage.session.state()"))


def check_invoker(driver, demo_golden):
    if followed_slot(driver) != -1:
        fail(f"before any add, the call through cmds[{followed_slot(driver)}] is followed, but no slot holds a "
             f"command")
    for number, (case, presses, taken, slots, calls, whats, followed) in enumerate(INVOKER_CASES):
        if number > 0:
            press(driver, "new-invoker")
        for control in presses:
            press(driver, control)
        got_taken = [row[0] == "true" for row in data(driver, "#add-log li[data-kind=add]", "taken")]
        got_slots = [holds for (holds,) in data(driver, "#slots li", "holds")]
        got_calls = [name for (name,) in data(driver, "#invoke-trace li[data-kind=call]", "name")]
        got_whats = [what for (what,) in data(driver, "#invoke-trace li[data-kind=slot]", "what")]
        where = f"{case}, after {', '.join(presses)}"
        if got_taken != taken:
            fail(f"{where}: the adds were taken {got_taken} by the invoker's bytes, not {taken}")
        if got_slots != slots:
            fail(f"{where}: the invoker's bytes show the slots holding {got_slots}, not {slots}")
        if got_calls != calls:
            fail(f"{where}: invoke ran {got_calls}, not {calls}")
        if got_whats != whats:
            fail(f"{where}: invoke's slots were {got_whats}, not {whats}")
        if followed_slot(driver) != followed:
            fail(f"{where}: the call followed is that of cmds[{followed_slot(driver)}], not of cmds[{followed}], "
                 f"the first slot that holds a command")
        drawn = [text for (text,) in data(driver, "#slots li", "holds")]
        if len(drawn) != len(page_state(driver)["slots"]):
            fail(f"{where}: the page draws {len(drawn)} slots, the C++ reports {len(page_state(driver)['slots'])}")
    # The first case again, twice: the receivers print the demo's last two
    # lines each time, and the second invoke says it is the second.
    press(driver, "new-invoker")
    for control in ("add-global", "add-member", "invoke", "invoke"):
        press(driver, control)
    printed = [text for (text,) in data(driver, "#invoke-trace li[data-kind=call]", "printed")]
    if printed != lines_of(demo_golden)[-2:]:
        fail(f"the receivers printed {printed} on invoke, not the last two lines of {demo_golden}")
    heading = driver.find_element(By.CSS_SELECTOR, "#invoke-trace li[data-kind=invoke]").text
    if "run 2" not in heading:
        fail(f"a second invoke is told as \"{heading}\", with no word that it is the second")
    if len(data(driver, "#slots li", "holds")) != SLOTS:
        fail(f"the page draws {len(data(driver, '#slots li', 'holds'))} slots of the invoker, but invoker::capacity "
             f"is {SLOTS} (tests/unit/invoker_test.cpp)")


# Where each field of each object lies, by the Itanium ABI on wasm32: name,
# offset, size; and the object's size.
LAYOUTS = {
    "inv": (12, [("numCmds", 0, 4), ("cmds[0]", 4, 4), ("cmds[1]", 8, 4)]),
    "glob": (8, [("vptr", 0, 4), ("pFunc", 4, 4)]),
    "member": (16, [("vptr", 0, 4), ("pMgr", 4, 4), ("pMemFunc, word 1", 8, 4), ("pMemFunc, word 2", 12, 4)]),
    "history": (32, [("history[0].cmd", 0, 4), ("history[0].saved", 4, 4), ("history[1].cmd", 8, 4),
                     ("history[1].saved", 12, 4), ("history[2].cmd", 16, 4), ("history[2].saved", 20, 4),
                     ("done", 24, 4), ("kept", 28, 4)]),
}


def little_endian(hex_bytes):
    return int.from_bytes(bytes.fromhex(hex_bytes), "little")


def check_memory(driver):
    """Each object's box against the module's own memory, read here apart from the page, and against its layout."""
    boxes = driver.execute_script("""
        return [...document.querySelectorAll('figure.object')].map(f => ({
            name: f.dataset.object, address: f.dataset.address, size: Number(f.dataset.size), bytes: f.dataset.bytes,
            fields: [...f.querySelectorAll('tr[data-field]')].map(r => [r.dataset.field, Number(r.dataset.offset),
                                                                      Number(r.dataset.size), r.dataset.value]),
            memory: [...window.commandsPage.live.HEAPU8.subarray(Number(f.dataset.address),
                         Number(f.dataset.address) + Number(f.dataset.size))]
                    .map(b => b.toString(16).padStart(2, '0')).join('')}))""")
    shown = {box["name"]: box for box in boxes}
    if sorted(shown) != sorted(LAYOUTS):
        fail(f"the page shows the objects {sorted(shown)} in memory, not {sorted(LAYOUTS)}")
    for name, (size, fields) in LAYOUTS.items():
        box = shown.get(name)
        if box is None:
            continue
        if box["size"] != size:
            fail(f"{name} is shown as {box['size']} bytes, not {size}, the wasm32 Itanium ABI's size")
        if box["bytes"] != box["memory"]:
            fail(f"{name}'s bytes are shown as {box['bytes']}, but the module's memory at {box['address']} holds "
                 f"{box['memory']}")
        layout = [(field, offset, width) for field, offset, width, _ in box["fields"]]
        if layout != fields:
            fail(f"{name}'s fields are shown at {layout}, not where the wasm32 Itanium ABI puts them: {fields}")
        for field, offset, width, value in box["fields"]:
            read = little_endian(box["memory"][2 * offset:2 * (offset + width)])
            if int(value, 0) != read:
                fail(f"{name}'s {field} is shown as {value}, but its bytes at +{offset} hold {read:#x}")
    if "glob" not in shown or "member" not in shown or "inv" not in shown:
        return
    value = {(name, field): int(v, 0) for name in shown for field, _, _, v in shown[name]["fields"]}
    if value[("inv", "cmds[0]")] != int(shown["glob"]["address"], 0):
        fail(f"after add(&glob) first, cmds[0] holds {value[('inv', 'cmds[0]')]:#x}, not glob's address "
             f"{shown['glob']['address']}")
    if value[("glob", "vptr")] in (0, value[("member", "vptr")]):
        fail(f"glob's and member's vtable pointers are {value[('glob', 'vptr')]:#x} and "
             f"{value[('member', 'vptr')]:#x}: two classes, two vtables, neither null")
    # The call followed: each step's value is the one the memory holds.
    steps = [int(step, 0) for (step,) in data(driver, "#call li", "value")]
    vptr = value[("glob", "vptr")]
    entry = driver.execute_script("return new Uint32Array(window.commandsPage.live.HEAPU8.slice("
                                  "arguments[0], arguments[0] + 4).buffer)[0]", vptr)
    want = [int(shown["glob"]["address"], 0), vptr, entry, entry, value[("glob", "pFunc")]]
    if steps != want:
        fail(f"the call of cmds[0] is followed through the values {[hex(step) for step in steps]}, but the memory "
             f"holds the slot's pointer, glob's vtable pointer, the vtable's first entry twice (read, then "
             f"called) and pFunc: {[hex(each) for each in want]}")
    table = driver.execute_script("return Object.values(window.commandsPage.live.asm)"
                                  ".find(v => v instanceof WebAssembly.Table).length")
    if not 0 < entry < table:
        fail(f"the vtable's entry for execute, {entry}, is no index of the module's table of {table} functions")
    check_glosses(driver, "after the invoker's cases")


def glosses_of(reported):
    """The explanations the session gives beside what it reports, wherever they sit in its answer."""
    if isinstance(reported, dict):
        return [text for key, value in reported.items()
                for text in ([value] if key in ("gloss", "memoMeans") and value else glosses_of(value))]
    if isinstance(reported, list):
        return [text for value in reported for text in glosses_of(value)]
    return []


def check_glosses(driver, when):
    """Each explanation the session gives is drawn as the page's words, in .gloss, set apart from the report
    around it, and in the style of the legend's sample; never as part of what the C++ reported."""
    said = driver.execute_script("""
        const report = (document.querySelector("main") || document.body).cloneNode(true);
        for (const words of report.querySelectorAll(".gloss, .note, .legend")) words.remove();
        const style = (e) => { const s = getComputedStyle(e); return `${s.fontFamily}, ${s.fontStyle}`; };
        const legend = document.querySelector(".legend .gloss");
        return { report: report.textContent,
                 glosses: [...document.querySelectorAll(".gloss")].map(e => e.textContent),
                 legend: legend ? style(legend) : "none",
                 unlike: [...document.querySelectorAll(".gloss")].filter(
                     e => !e.closest(".legend") &&
                          (style(e) !== style(legend) || style(e) === style(e.parentElement))).map(
                     e => e.textContent) };""")
    for gloss in sorted(set(glosses_of(page_state(driver)))):
        if f"({gloss})" not in said["glosses"]:
            fail(f"{when}: the session's explanation \"{gloss}\" is not drawn as the page's words (.gloss)")
        if gloss in said["report"]:
            fail(f"{when}: the session's explanation \"{gloss}\" is drawn as part of what the C++ reported")
    if said["unlike"]:
        fail(f"{when}: the page's words {said['unlike'][:3]} look like the report around them, or unlike the "
             f"legend's sample ({said['legend']})")


# What the session must refuse, and the words its error must hold.
REFUSALS = (
    ("window.commandsPage.session.add('global ')", 'no command of kind "global "'),
    ("window.commandsPage.session.run('add 4')", 'no command "add 4"'),
    ("window.commandsPage.live.runProgram('demo')", 'no program "demo"'),
)


def check_quoted_line(driver, header):
    """The line the page says invoke runs is a line of the invoker's header."""
    line = driver.find_element(By.ID, "call-line").get_attribute("textContent").strip()
    try:
        lines = [each.strip() for each in header.read_text(encoding="utf-8").splitlines()]
    except OSError as error:
        fail(f"cannot read {header}: {error.strerror}")
        return
    if line not in lines:
        fail(f"the page quotes \"{line}\" as the line of {header} that runs each slot's command, which it has not")


def check_refusals(driver):
    for call, words in REFUSALS:
        said = driver.execute_script(f"try {{ return 'answered ' + {call}; }} catch (e) {{ return String(e); }}")
        if words not in said:
            fail(f"{call} gave \"{said}\", not an error that says {words}")


# The undo example's steps, by the start of their rows in its golden text.
UNDO_CONTROLS = (("undo", "undo"), ("redo", "redo"), ("add 2", "run-add-2"), ("add 3", "run-add-3"),
                 ("set to 10", "run-set-10"), ("show the tally", "run-show"))


def check_undo(driver, golden):
    """The undo example's main, step by step, held to its golden rows: tally, to undo (done), to redo (kept - done)."""
    lines = lines_of(golden)
    printed_since = []
    for number, line in enumerate(lines[1:], start=2):
        if line.startswith("  "):  # what a step printed, before its row
            printed_since.append(line)
            continue
        words = line.split()
        step = line[:-27].rstrip()
        tally, to_undo, to_redo = (int(word) for word in words[-3:])
        control = next((control for start, control in UNDO_CONTROLS if step.startswith(start)), None)
        if control is None:
            raise Stop(f"{golden}:{number}: a step this test does not know: {step}")
        before = [name for name, _ in data(driver, "#history li", "name", "state")]
        counts = driver.execute_script("return {...document.getElementById('history').dataset}")
        full = int(counts["toUndo"]) == len(before)
        redo_before = int(counts["toRedo"])
        steps_before = len(data(driver, "#undo-log li[data-kind=step]", "kind"))
        prints_before = len(data(driver, "#undo-log li[data-kind=print]", "name"))
        press(driver, control)
        state = driver.execute_script("return {...document.getElementById('history').dataset}")
        done, shown = int(state["toUndo"]), int(state["tally"])
        kept = done + int(state["toRedo"])
        where = f"after \"{step}\" ({golden}:{number})"
        if shown != tally:
            fail(f"{where}, the page's tally is {shown}, the golden text's is {tally}")
        if done != to_undo:
            fail(f"{where}, the page's \"to undo\" is {done}, the golden text's is {to_undo}")
        if kept - done != to_redo:
            fail(f"{where}, the page's \"to redo\" is {kept - done}, the golden text's is {to_redo}")
        entries = data(driver, "#history li", "name", "state")
        states = [state for _, state in entries]
        rest = [state for state in states[kept:] if state not in ("empty", "no longer counts")]
        if states[:kept] != ["to undo"] * done + ["to redo"] * (kept - done) or rest:
            fail(f"{where}, the history's entries are drawn {states}, with {done} to undo and {kept - done} to redo")
        told = " ".join(item.text for item in driver.find_elements(By.CSS_SELECTOR, "#undo-log li[data-kind=step]")
                        [steps_before:])
        if full and control.startswith("run-") and control != "run-show":
            names = [name for name, _ in entries]
            if names[:-1] != before[1:]:
                fail(f"{where}, the full history went from {before} to {names}: its oldest entry must drop out")
            if f"the oldest entry, {before[0]}, dropped out" not in told:
                fail(f"{where}, the page told \"{told}\", not that the oldest entry, {before[0]}, dropped out")
        if redo_before > 0 and control.startswith("run-") and control != "run-show" and \
                f"the {redo_before} undone run" not in told:
            fail(f"{where}, the page told \"{told}\", not that the {redo_before} undone runs can no longer be redone")
        # And nothing a step did not do: what only a kept run into a full
        # history, only a command that cannot be undone, or only a kept run
        # after an undo does.
        kept_run = control.startswith("run-") and control != "run-show"
        for words, did in (("dropped out", full and kept_run), ("not kept", control == "run-show"),
                           ("can no longer be redone", redo_before > 0 and kept_run)):
            if (words in told) != did:
                fail(f"{where}, the page told \"{told}\", which {'does not say' if did else 'says'} \"{words}\"")
        printed = [name for (name,) in data(driver, "#undo-log li[data-kind=print]", "name")][prints_before:]
        if printed != printed_since:
            fail(f"{where}, the page printed {printed}, the golden text {printed_since}")
        printed_since = []
    check_glosses(driver, "after the undo example's steps")


def check_macro(driver, golden):
    press(driver, "run-nested")
    calls = [(depth, name) for depth, kind, name in trace(driver, "macro-trace") if kind == "call"]
    want = [("0", "nested"), ("1", "glob"), ("1", "both"), ("2", "glob"), ("2", "member"), ("1", "nothing")]
    if calls != want:
        fail(f"the nested macro made the calls {calls}, not its steps in order with macro both in its place: {want}")
    lines = lines_of(golden)
    heading = lines.index("a macro as a step of another runs in its place:")
    block = []
    for line in lines[heading + 1:]:
        if not line.startswith("  "):
            break
        block.append(line)
    printed = [name for _, kind, name in trace(driver, "macro-trace") if kind == "print"]
    if printed != block:
        fail(f"the nested macro printed {printed}, not what {golden} shows under its heading: {block}")


def check_keyboard_and_labels(driver):
    every = controls(driver)
    unlabelled = [element.get_attribute("outerHTML") for element in every if not element.accessible_name.strip()]
    if unlabelled:
        fail(f"controls without a label: {unlabelled}")
    driver.execute_script("document.activeElement.blur()")
    reached = []
    for _ in range(len(every) + 1):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(focused(driver))
    missed = [element.get_attribute("id") or element.get_attribute("outerHTML")
              for element in every if element not in reached]
    if missed:
        fail(f"controls that Tab never reaches: {missed}")


def check_phone_width(driver):
    """At a phone's width the page is no wider than the screen; a program's text
    or an object's bytes keep their lines and scroll inside a box that the
    keyboard reaches."""
    set_width(driver, PHONE_WIDTH)
    wide = driver.execute_script("""
        const width = document.documentElement.clientWidth;
        const wide = [];
        if (document.documentElement.scrollWidth > width) wide.push(`the page is ${document.documentElement.scrollWidth} px wide`);
        for (const e of document.querySelectorAll("pre")) {
            if (getComputedStyle(e).whiteSpace !== "pre") wide.push(`pre#${e.id} wraps its lines`);
        }
        for (const e of document.body.querySelectorAll("*")) {
            if (e.scrollWidth > e.clientWidth + 1 && ["auto", "scroll"].includes(getComputedStyle(e).overflowX) &&
                e.tabIndex < 0)
                wide.push(`${e.tagName.toLowerCase()}#${e.id} scrolls sideways, and Tab never reaches it`);
        }
        return wide;""")
    if wide:
        fail(f"at {PHONE_WIDTH} px wide: " + "; ".join(wide[:10]))
    for width in (PHONE_WIDTH, DESK_WIDTH):
        set_width(driver, width)
        broken = driver.execute_script("""return [...document.querySelectorAll("code")]
            .filter(e => !e.closest("pre") && e.getClientRects().length > 1).map(e => e.textContent)""")
        if broken:
            fail(f"at {width} px wide, code broken across lines: {broken}")


def check_built_files(page, builder_folders):
    """The page's files, the WebAssembly inside its script decoded: small, and no folder of the builder's inside."""
    files = [page, page.parent / "page.js", page.parent / "live.js"]
    total = 0
    for path in files:
        try:
            content = path.read_bytes()
        except OSError as error:
            fail(f"cannot read {path}: {error.strerror}")
            continue
        total += len(content)
        # The WebAssembly, as the script carries it: after the prefix of a data
        # URL, which the script also names on its own, followed by nothing.
        readable = [content]
        alphabet = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="
        for after in content.split(b"data:application/octet-stream;base64,")[1:]:
            length = next((at for at, byte in enumerate(after) if byte not in alphabet), len(after))
            if length > 0:
                readable.append(base64.b64decode(after[:length]))
        if path.name == "live.js" and not any(part.startswith(b"\0asm") for part in readable):
            fail(f"{path} holds no WebAssembly inside it: the page opens from the file system, with nothing to fetch")
        for folder in builder_folders:
            for text in readable:
                if os.fsencode(folder) in text:
                    fail(f"{path} holds the builder's folder {folder}")
    if total > PAGE_BYTES_LIMIT:
        fail(f"the page is {total} bytes ({', '.join(path.name for path in files)}), more than {PAGE_BYTES_LIMIT}")


def check_nothing_from_elsewhere(driver, page):
    folder = page.parent.as_uri() + "/"
    loaded = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
    foreign = [name for name in loaded if not name.startswith(folder)]
    if foreign:
        fail(f"the page loaded what is not beside it: {foreign}")


def check_readme(readme, shown_as):
    """The README builds the page with the wasm workflow and opens it where that build puts it."""
    try:
        text = readme.read_text(encoding="utf-8")
    except OSError as error:
        fail(f"cannot read {readme}: {error.strerror}")
        return
    for said in ("\ncmake --workflow --preset wasm\n", f"`{shown_as}`"):
        if said not in text:
            fail(f"{readme} does not say {said.strip()!r}, how this page is built and where it is opened")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", type=pathlib.Path, required=True, help="the page's index.html")
    parser.add_argument("--chromium", required=True)
    parser.add_argument("--chromedriver", required=True)
    parser.add_argument("--screenshot", type=pathlib.Path, required=True, help="the PNG to write")
    parser.add_argument("--golden", action="append", required=True, metavar="PROGRAM=FILE",
                        help="a program the page runs and its golden text")
    parser.add_argument("--readme", type=pathlib.Path, help="a page that says how to build and open this one")
    parser.add_argument("--shown-as", help="the path by which --readme names this page")
    parser.add_argument("--invoker-header", type=pathlib.Path, required=True,
                        help="commands/invoker.h, whose line the page quotes")
    parser.add_argument("--axe", type=pathlib.Path, required=True, help="axe-core's axe.min.js, as npm ci installs it")
    parser.add_argument("--builder-folder", action="append", default=[],
                        help="a folder of the machine that built the page, which its files must not hold")
    args = parser.parse_args()
    goldens = {}
    for pair in args.golden:
        name, _, path = pair.partition("=")
        goldens[name] = pathlib.Path(path)
    unreadable = [str(path) for path in [args.page, *goldens.values()] if not path.is_file()]
    if unreadable:
        print(f"{sys.argv[0]}: cannot read {', '.join(unreadable)}", file=sys.stderr)
        return 1
    for needed in ("commands-demo", "undo", "macro"):
        if needed not in goldens:
            print(f"{sys.argv[0]}: no --golden {needed}=..., which the sequence holds the page to", file=sys.stderr)
            return 1

    try:
        AXE["source"] = args.axe.read_text(encoding="utf-8")
    except OSError as error:
        print(f"{sys.argv[0]}: cannot read axe-core at {args.axe} ({error.strerror}): install the test's own "
              f"copy with npm ci --prefix {args.axe.parents[2]}", file=sys.stderr)
        return 1

    if args.readme:
        check_readme(args.readme, args.shown_as)
    check_built_files(args.page, args.builder_folder)

    profile = tempfile.mkdtemp(prefix="page-test-profile-")
    driver = None
    try:
        driver = start_browser(args.chromium, args.chromedriver, profile)
        driver.get(args.page.resolve().as_uri())
        wait(driver, "return document.body.dataset.ready !== 'no'", "the page's modules loading")
        if driver.execute_script("return document.body.dataset.ready") != "yes":
            raise Stop("the page did not start")
        check_axe(driver, "before any control")
        check_programs(driver, goldens)
        check_invoker(driver, goldens["commands-demo"])
        check_memory(driver)
        check_refusals(driver)
        check_quoted_line(driver, args.invoker_header)
        check_undo(driver, goldens["undo"])
        check_macro(driver, goldens["macro"])
        check_keyboard_and_labels(driver)
        check_nothing_from_elsewhere(driver, args.page.resolve())
        check_phone_width(driver)
        driver.execute_script("window.scrollTo(0, 0)")
        if not driver.save_screenshot(str(args.screenshot)):
            fail(f"the screenshot could not be written to {args.screenshot}")
    except Stop as stop:
        fail(str(stop))
    except WebDriverException as error:
        fail(f"the browser failed: {error.msg}")
    finally:
        report_axe()
        if driver is not None:
            try:
                read_console(driver)
            finally:
                driver.quit()
        failures.extend(f"the browser's console shows an error: {error}" for error in console)
        shutil.rmtree(profile, ignore_errors=True)

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"the page passed every check; its screenshot is {args.screenshot}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
