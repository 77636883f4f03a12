#!/usr/bin/python3
"""The page in headless Chromium, driven from the keyboard through one fixed
sequence. It fails, saying why, unless the programs print their golden texts,
the invoker's slots, its dropped and skipped commands, the undo history and the
macro's calls hold what the examples' own tests say, the console shows no error,
every control is labelled and reached with Tab, and nothing scrolls sideways at
a phone's width. It leaves a screenshot of the page where it is told."""

import argparse
import difflib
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
                 "--disable-sync", "--no-first-run", f"--user-data-dir={profile}", "--window-size=1024,1000"):
        options.add_argument(flag)
    if os.geteuid() == 0:  # Chromium refuses to run as root inside its sandbox
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)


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


def check_invoker(driver, demo_golden):
    slots = data(driver, "#slots li", "holds")
    if len(slots) != SLOTS:
        fail(f"the page draws {len(slots)} slots of the invoker, but invoker::capacity is {SLOTS} "
             "(tests/unit/invoker_test.cpp)")
    for control in ("add-global", "add-member", "add-own", "invoke"):
        press(driver, control)
    held = [holds for (holds,) in data(driver, "#slots li", "holds")]
    dropped = data(driver, "#dropped li", "name", "ran")
    if held[:2] != ["#1 globCall", "#2 mgrCall"] or [name for name, _ in dropped] != ["#3 addToTally"]:
        fail(f"after adding globCall, mgrCall and addToTally, the slots hold {held} and {dropped} were dropped: "
             "the third command must be dropped (ThirdCommandIsDropped, invoker::capacity)")
    ran = [name for depth, kind, name in trace(driver, "invoke-trace") if (depth, kind) == ("1", "call")]
    if ran != ["#1 globCall", "#2 mgrCall"]:
        fail(f"invoke ran {ran}, not the two commands in their slots: the third command must be dropped "
             "(ThirdCommandIsDropped, invoker::capacity)")
    # The receivers' lines, as the demo's invoker prints them: its last two.
    printed = [name for _, kind, name in trace(driver, "invoke-trace") if kind == "print"]
    if printed != lines_of(demo_golden)[-2:]:
        fail(f"the receivers printed {printed} on invoke, not the last two lines of {demo_golden}")
    own_tally = driver.find_element(By.ID, "own-tally").text
    if not own_tally.endswith(": 0"):
        fail(f"the dropped addToTally ran: the page says \"{own_tally}\"")

    # A null first, then a command, then one too many: the null takes a slot
    # and is skipped, the third is dropped (NullTakesASlotSoTheThirdIsDropped).
    for control in ("new-invoker", "add-null", "add-global", "add-member", "invoke"):
        press(driver, control)
    steps = [(depth, kind) for depth, kind, _ in trace(driver, "invoke-trace")]
    want = [("0", "call"), ("1", "skip"), ("1", "call"), ("2", "print"), ("1", "return"), ("0", "return")]
    if steps != want:
        fail(f"invoke after adding null, globCall and mgrCall made the calls {trace(driver, 'invoke-trace')}: "
             "the null slot must be skipped and the third command dropped "
             "(NullTakesASlotSoTheThirdIsDropped, invoker::capacity)")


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
        full = int(driver.execute_script("return document.getElementById('history').dataset.done")) == len(before)
        prints_before = len(data(driver, "#undo-log li[data-kind=print]", "name"))
        press(driver, control)
        state = driver.execute_script("return {...document.getElementById('history').dataset}")
        done, kept, shown = int(state["done"]), int(state["kept"]), int(state["tally"])
        where = f"after \"{step}\" ({golden}:{number})"
        if shown != tally:
            fail(f"{where}, the page's tally is {shown}, the golden text's is {tally}")
        if done != to_undo:
            fail(f"{where}, the undo history's done is {done}, the golden text's \"to undo\" is {to_undo}")
        if kept - done != to_redo:
            fail(f"{where}, the undo history's kept - done is {kept} - {done}, the golden text's \"to redo\" is "
                 f"{to_redo}")
        entries = data(driver, "#history li", "name", "state")
        states = [state for _, state in entries]
        if states != ["done"] * done + ["kept"] * (kept - done) + ["free"] * (len(entries) - kept):
            fail(f"{where}, the history's entries are drawn {states}, with done {done} and kept {kept}")
        if full and control.startswith("run-") and control != "run-show":
            names = [name for name, _ in entries]
            if names[:-1] != before[1:]:
                fail(f"{where}, the full history went from {before} to {names}: its oldest entry must drop out")
        printed = [name for (name,) in data(driver, "#undo-log li[data-kind=print]", "name")][prints_before:]
        if printed != printed_since:
            fail(f"{where}, the page printed {printed}, the golden text {printed_since}")
        printed_since = []


def check_macro(driver, golden):
    press(driver, "run-nested")
    calls = [(depth, name) for depth, kind, name in trace(driver, "macro-trace") if kind == "call"]
    want = [("0", "macro nested"), ("1", "globCall"), ("1", "macro both"), ("2", "globCall"), ("2", "mgrCall"),
            ("1", "macro nothing")]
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
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PHONE_WIDTH, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    wait(driver, f"return window.innerWidth === {PHONE_WIDTH}", f"the window at {PHONE_WIDTH} px wide")
    wide = driver.execute_script("""
        const width = document.documentElement.clientWidth;
        const wide = [];
        if (document.documentElement.scrollWidth > width) wide.push(`the page is ${document.documentElement.scrollWidth} px wide`);
        for (const e of document.body.querySelectorAll("*")) {
            const right = e.getBoundingClientRect().right;
            if (right > width + 0.5) wide.push(`${e.tagName.toLowerCase()}#${e.id} ends at ${right} px`);
            if (e.scrollWidth > e.clientWidth && ["auto", "scroll"].includes(getComputedStyle(e).overflowX))
                wide.push(`${e.tagName.toLowerCase()}#${e.id} scrolls sideways`);
        }
        return wide;""")
    if wide:
        fail(f"at {PHONE_WIDTH} px wide, something scrolls sideways: " + "; ".join(wide[:10]))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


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

    if args.readme:
        check_readme(args.readme, args.shown_as)

    profile = tempfile.mkdtemp(prefix="page-test-profile-")
    driver = None
    try:
        driver = start_browser(args.chromium, args.chromedriver, profile)
        driver.get(args.page.resolve().as_uri())
        wait(driver, "return document.body.dataset.ready !== 'no'", "the page's modules loading")
        if driver.execute_script("return document.body.dataset.ready") != "yes":
            raise Stop("the page did not start")
        check_programs(driver, goldens)
        check_invoker(driver, goldens["commands-demo"])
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
