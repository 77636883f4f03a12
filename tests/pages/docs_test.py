#!/usr/bin/env python3
"""Holds the project's Markdown pages to its files, as CONTRIBUTING.md ("The
pages' blocks") describes.

    docs_test.py check [PAGE...]          excerpts, outputs, diagrams, figures, links,
                                          quoted compiler errors, measured figures,
                                          code names in prose
    docs_test.py console BUILD [PAGE...]  console blocks, on the programs of BUILD
    docs_test.py runs [PAGE...]           sh blocks marked <!-- runs -->

A PAGE is a path from the root of the tree; without one, every Markdown file of
the project (cmake/project_files.cmake, run with $CMAKE or cmake). Each failure
is printed as PAGE:LINE: and the run goes on; it exits with 1 after any, and
when it found nothing to check.
"""
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN = "tests/golden/demo_output.txt"
DIAGNOSTICS = "tests/does_not_compile/diagnostics.txt"
NAME = "[A-Za-z_][A-Za-z_0-9]*"
MARK = re.compile(r"<!-- (?:(excerpt of|output of|draws|needs) (.+)|(runs)) -->")
# The kinds of block that each mark may stand before.
MARKS = {"excerpt of": ("cpp", "cmake", "text", "sh"), "output of": ("text",),
         "draws": ("mermaid",), "needs": ("console",), "runs": ("sh",)}
LINK = re.compile(r'\]\(([^) ]+)(?: "[^"]*")?\)')
# What is left of a line once its links are read, and would be a link still.
# Recorded runs of the measuring scripts, quoted by the pages that give figures.
RECORDED = "bench/runs/"
# Figures that a page gives as a measuring script's limit, with the script.
BUDGETS = {("0.5", "%"): "bench/process.sh"}
MEASURED = re.compile(r"(?<![\w.,])(?:\d{1,3}(?:,\d{3})+|\d+\.\d+|\d+(?= ?(?:ns|%)))(?![\w.,]?\d)")
UNREAD_LINK = re.compile(r"\]\(|\]\[[^]]*\]|^ *\[[^]]+\]: |href=")
# A code span of prose that names code: one name (`inv`, `invoker::add()`), or
# an expression (`inv.add(&myGLcall)`); not a file's name, a command or an option.
CODE_NAME = re.compile(rf"~?{NAME}(?:::~?{NAME})*(?:\(\))?")
CODE_EXPRESSION = re.compile(r"[(.&{;]|->|::")
# A span that quotes with ' is a compiler's or a library's message, not code.
NOT_CODE = re.compile(r"^error: |^\w+: |^[\w./-]+\.(?:cpp|h|py|sh|json|txt|cmake|md|pc|tar\.gz|zip)$|\(%|(?:^|\s)-|/|\$ |'")
# The files whose code a page may speak of: C++, CMake and the shell.
CODE = (".h", ".cpp", ".cmake", ".sh", "CMakeLists.txt", ".json", ".in")
# C++17's keywords, its alternative tokens and the two names of special meaning.
CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t
    char32_t class compl const const_cast constexpr continue decltype default delete do double dynamic_cast
    else enum explicit export extern false float for friend goto if inline int long mutable namespace new
    noexcept not not_eq nullptr operator or or_eq private protected public register reinterpret_cast return
    short signed sizeof static static_assert static_cast struct switch template this thread_local throw true
    try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
    final override""".split())
# The C library's and POSIX's names that the pages give without std::.
C_LIBRARY = {"NDEBUG", "NULL", "LANG", "LC_ALL", "LC_MESSAGES", "printf"}
# The names the pages give that no file of the project holds: those of the other
# languages they compare with, and those they propose for a reader's own code.
OTHER_LANGUAGES = {"Command", "GlobCall", "Runnable", "f", "Mgr", "interface"}
READERS_OWN = {"largeInvoker", "myHello", "your", "n"}
# CMake's and pkg-config's own words that the pages give, which the build's files need not use.
CMAKE_WORDS = {"FIND_PACKAGE_ARGS", "COMPONENTS", "pcfiledir"}


def names_of_code(text, cpp):
    """The names of a text of code, its comments and strings aside: C++'s, or
    the # comments of CMake and the shell."""
    if cpp:
        text = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', " ", text,
                      flags=re.DOTALL)
    else:
        text = re.sub(r"(?m)^[ \t]*#[^\n]*", " ", text)
    return set(re.findall(NAME, text))


class Block:
    def __init__(self, line, kind, mark_text):
        self.line, self.kind, self.mark_line, self.mark_text = line, kind, line - 1, mark_text
        self.mark = self.argument = None
        match = MARK.fullmatch(mark_text)
        if match:
            self.mark = match[1] or match[3]
            self.argument = match[2]
        self.body = []


def project_files():
    """The project's files, by the rule that every gate reads them by."""
    cmake = os.environ.get("CMAKE", "cmake")
    script = os.path.join(ROOT, "cmake", "project_files.cmake")
    try:
        done = subprocess.run([cmake, "-DROOT=" + ROOT, "-DKIND=all", "-P", script],
                              capture_output=True, encoding="utf-8", check=False)
    except OSError as error:
        sys.exit(f"cannot list the project's files with {cmake}: {error}")
    if done.returncode != 0:
        sys.exit(f"cannot list the project's files:\n{done.stdout}{done.stderr}")
    return set(filter(None, done.stdout.split("\n")))


class Checker:
    def __init__(self, mode):
        self.mode = mode
        self.failures = self.checked = 0
        self.files, self.anchors = project_files(), {}
        # A link may name a folder that holds a file of the project, the root too.
        self.folders = {"."}
        for name in self.files:
            while "/" in name:
                name = name.rsplit("/", 1)[0]
                self.folders.add(name)

    def fail(self, page, line, what):
        self.failures += 1
        print(f"{page}:{line}: {what}" if line else f"{page}: {what}", flush=True)

    def misread(self, page, line, what):
        """A block or mark that the page may not hold: failed by the check alone, not
        once more by each mode that runs blocks."""
        if self.mode == "check":
            self.fail(page, line, what)

    def read(self, path):
        with open(os.path.join(ROOT, path), encoding="utf-8") as file:
            return file.read()

    def project_text(self, page, line, path):
        """The text of the project's file `path`, or None once the failure is told."""
        if path not in self.files:
            self.fail(page, line, f"{path} is not a file of the project (as git lists them)")
            return None
        try:
            return self.read(path)
        except (OSError, UnicodeError) as error:
            self.fail(page, line, f"cannot read {path}: {error}")
            return None

    def read_page(self, page):
        """The page's blocks and its prose, a line at a time (None where a block
        stands, which ends a paragraph); fails what the rest would not see."""
        blocks, prose, block, previous = [], [], None, ""
        try:
            text = self.read(page)
        except (OSError, UnicodeError) as error:
            self.fail(page, 0, f"cannot read the page: {error}")
            return [], []
        for number, line in enumerate(text.split("\n") + [""], 1):  # a mark on the last line too
            if re.match(r"[ \t>*+-]+```", line):
                self.misread(page, number, "a fence that does not start its line: "
                             "this test reads only those, so it would not see the block")
            if block:
                if line == "```":
                    if block.mark or not block.mark_text:  # an unknown mark is failed once
                        blocks.append(block)
                    block = None
                else:
                    block.body.append(line)
            elif line.startswith("```"):
                block = Block(number, line[3:].strip(), previous if previous.startswith("<!--") else "")
                if block.mark_text and not block.mark:
                    self.misread(page, block.mark_line, f"unknown mark before the block: {block.mark_text}")
                prose.append((number, None))
            else:
                if re.match(r"[ \t>*+-]*~~~", line):
                    self.misread(page, number, "a fence of ~~~: write fences with ```, the only ones read")
                if MARK.fullmatch(previous):
                    self.misread(page, number - 1, "this mark stands before no block: "
                                 "it goes on the line right before the fence")
                prose.append((number, line))
            previous = line
        if block:
            self.misread(page, block.line, "this block is never closed")
        return blocks, prose

    def check_block(self, page, block):
        """Fails a block that its kind and mark do not allow; true for one to check."""
        if not "".join(block.body).strip():
            self.misread(page, block.line, "an empty block shows nothing and is held to nothing")
        elif block.kind not in MARKS["excerpt of"] + ("console", "mermaid"):
            self.misread(page, block.line, (f"a block of kind `{block.kind}`" if block.kind else
                                            "a block without a kind") + ": say cpp, cmake, console, sh, "
                         "mermaid or text")
        elif block.mark and block.kind not in MARKS[block.mark]:
            self.misread(page, block.mark_line, f"<!-- {block.mark} --> marks a block of kind "
                         + " or ".join(MARKS[block.mark]) + f", not {block.kind}")
        elif not block.mark and block.kind in ("cpp", "cmake"):
            self.misread(page, block.line, f"a {block.kind} block is an excerpt of a file the build reads: "
                         "mark it <!-- excerpt of PATH --> (no code is compiled from a page)")
        elif not block.mark and block.kind == "text":
            self.misread(page, block.line, "a text block shows a file: mark it "
                         "<!-- output of tests/golden/... --> or <!-- excerpt of PATH -->")
        elif block.kind == "console" and not block.body[0].startswith("$ "):
            self.misread(page, block.line + 1, "a console block starts with a command, a line that "
                         "begins with `$ `")
        elif block.mark == "runs" and not_line_by_line(block.body):
            self.misread(page, block.line, not_line_by_line(block.body))
        elif not block.mark and block.kind == "mermaid":
            self.misread(page, block.line, "a diagram says which files it draws: "
                         "mark it <!-- draws path/one.h path/two.cpp -->")
        else:
            return True
        return False

    def excerpt(self, page, block):
        """The block, line for line, in its file from the start of a line;
        otherwise names every line that differs from the place in the file where
        most of its lines stand, so that one run shows all that moved."""
        text = self.project_text(page, block.mark_line, block.argument)
        if text is None:
            return
        lines = text.split("\n")
        body = block.body
        at = {}
        for index, line in enumerate(lines):
            at.setdefault(line, []).append(index)
        # Each place the block could start, by how many of its lines stand there.
        votes = {}
        for offset, line in enumerate(body):
            for index in at.get(line, []):
                votes[index - offset] = votes.get(index - offset, 0) + 1
        if body[0] not in at and not votes:
            self.fail(page, block.line + 1, f"this block is not, verbatim, in {block.argument}: "
                      f"its first line is not there:\n{body[0]}")
            return
        start = max(votes, key=lambda start: (votes[start], -start))
        for offset, line in enumerate(body):
            there = lines[start + offset] if 0 <= start + offset < len(lines) else "(its end)"
            if line != there:
                self.fail(page, block.line + 1 + offset, f"this line of the block is not, verbatim, in "
                          f"{block.argument}:\n{line}\nwhere the file has:\n{there}")

    def output(self, page, block):
        """The block is the golden text, every line of it: each line that differs is named."""
        if not block.argument.startswith("tests/golden/"):
            self.fail(page, block.mark_line, f"an output is a golden text of tests/golden/, which the "
                      f"tests hold to its program, not {block.argument}")
            return
        text = self.project_text(page, block.mark_line, block.argument)
        if text is None:
            return
        golden = text.split("\n")
        if golden[-1] == "":
            golden.pop()
        for index, (shown, there) in enumerate(zip(block.body + [None], golden + [None])):
            if shown != there:
                self.fail(page, block.line + 1 + index, f"this line is not {block.argument}'s line "
                          f"{index + 1}:\n{'(the block ends)' if shown is None else shown}\n"
                          f"where the file has:\n{'(its end)' if there is None else there}")
                if shown is None or there is None:
                    return

    def diagram(self, page, block):
        """Every name the diagram gives (classes, members and types; a sequence's
        objects, and the names beside code's punctuation in its messages) is a
        word of the files it draws; notes and the labels of arrows are prose."""
        words = set()
        for path in block.argument.split():
            text = self.project_text(page, block.mark_line, path)
            if text is None:
                return
            words.update(re.findall(NAME, text))
        participants, ends, names = set(), [], []
        for number, text in enumerate(block.body, block.line + 1):
            text = re.sub(r"<<[^>]*>>", "", text.strip())  # stereotypes: <<interface>>
            if not text or re.match(r"(classDiagram|sequenceDiagram|Note |note |%%|})", text):
                continue
            participant = re.fullmatch(rf"participant +({NAME})(?: +as +(.*))?", text)
            message = re.fullmatch(rf"({NAME}) *-[->x)]+[+-]? *({NAME}) *: *(.*)", text)
            relation = re.match(rf'({NAME}) +("[^"]*" +)?[-.<|>o*]+ +("[^"]*" +)?({NAME})', text)
            if participant:
                participants.add(participant[1])
                found = re.findall(NAME, participant[2]) if participant[2] else [participant[1]]
            elif message:
                ends += [(number, message[1]), (number, message[2])]
                found = [re.sub("[^A-Za-z_0-9]", "", name)
                         for name in re.findall(rf"{NAME}\(|[(&*>]{NAME}", message[3])]
            elif relation:
                found = [relation[1], relation[4]]  # its label and counts are prose
            else:
                found = re.findall(NAME, re.sub(r"^class +|\{$", "", text))
            names += [(number, name) for name in found]
        if not names:
            self.fail(page, block.line, "this diagram names nothing that this test can read")
        told = set()
        for number, end in ends:
            if end not in participants and end not in told:
                told.add(end)
                self.fail(page, number, f"the diagram sends a message to or from `{end}`, "
                          "which it declares as no participant")
        for number, name in names:
            if name not in words and name not in told:
                told.add(name)
                self.fail(page, number, f"the diagram names `{name}`, which is not a word of "
                          f"{block.argument}")

    def figures(self, page, prose):
        """Read a paragraph at a time, so that one split over two lines is read
        whole: "N lines (M bytes" is the golden text's."""
        try:
            with open(os.path.join(ROOT, GOLDEN), "rb") as file:
                golden = file.read()
        except OSError as error:
            self.fail(page, 0, f"cannot read {GOLDEN}: {error}")
            return
        ends = golden.count(b"\n")
        said = f"{ends} lines ({len(golden)} bytes"
        for start, paragraph in paragraphs(prose, r"\s*($|[|#<])"):
            for figure in re.finditer(r"\d+ lines \(\d+ bytes", re.sub(r"\s+", " ", paragraph)):
                self.checked += 1
                if figure[0] != said:
                    self.fail(page, start, f"the text is said to be {figure[0]}), "
                              f"but {GOLDEN} holds {said})")

    def measured(self, page, blocks, prose):
        """On a page that quotes recorded runs (excerpts of bench/runs/), every
        measured figure of its prose (a decimal, a number with thousands
        commas, or one before ns or %) is printed by one of them. One with its
        unit (ns, %, after it or after the range it starts) stands with that
        unit in a table's cell that gives one figure or one range, not a list
        of each run's; where its clause names in backticks a case or program
        of the runs' tables, in the row or the column of one it names. A
        script's limit is not a run's result: it is one of BUDGETS, which the
        script must hold."""
        runs = [block.argument for block in blocks
                if block.mark == "excerpt of" and block.argument.startswith(RECORDED)]
        if not runs:
            return
        texts = [self.project_text(page, 0, path) or "" for path in sorted(set(runs))]
        cells = [cell for text in texts for cell in table_cells(text)]
        quoted = ", ".join(sorted(set(runs)))
        for start, paragraph in paragraphs(prose, r"\s*$"):
            for figure in MEASURED.finditer(paragraph):
                self.checked += 1
                unit = re.match(r"(?:[-–][\d.,]+)? ?(ns|%)", paragraph[figure.end():])
                unit = unit[1] if unit else ""
                if (figure[0], unit) in BUDGETS:
                    script = BUDGETS[figure[0], unit]
                    if figure[0] + unit not in (self.project_text(page, start, script) or ""):
                        self.fail(page, start, f"{figure[0]}{unit} is said to be a budget of {script}, "
                                  "which does not hold it")
                    continue
                if not unit:
                    printed = re.compile(rf"(?<![\d.]){re.escape(figure[0])}(?![\d])")
                    if not any(printed.search(text) for text in texts):
                        self.fail(page, start, f"{figure[0]} is printed by no recorded run this page "
                                  f"quotes ({quoted})")
                    continue
                clause = re.split(r"[.;:!?](?=\s|$)", paragraph[:figure.start()])[-1] + \
                    re.split(r"[.;:!?](?=\s|$)", paragraph[figure.start():])[0]
                names = [name for name in re.findall(r"`([^`]+)`", clause)
                         if any(name in row or name in column for _, row, column in cells)]
                printed = re.compile(rf"(?<![\d.,]){re.escape(figure[0])}(?:-[\d.]+)? ?{re.escape(unit)}")
                if not any(printed.search(cell) and (not names or any(name in row or name in column
                                                                       for name in names))
                           for cell, row, column in cells):
                    where = f" in the row or column of {', '.join(names)}" if names else ""
                    self.fail(page, start, f"{figure[0]} is printed by no recorded run this page quotes "
                              f"({quoted}) as {figure[0]} {unit}{where}, in a cell of one figure, "
                              "and is none of the budgets of bench/'s scripts")

    def diagnostics(self):
        """The compile-fail cases' words, as the compiler tests hold them: (line,
        case, GCC's, Clang's) for each."""
        text = self.project_text(DIAGNOSTICS, 0, DIAGNOSTICS) or ""
        return [(number, *line.split("|")) for number, line in enumerate(text.split("\n"), 1)
                if line and not line.startswith("#")]

    def quotes(self, page, words):
        """Every compiler error the page quotes, between backticks (a line break
        and its indent read as one space), is one that a compile-fail case is
        held to; returns the words it quotes."""
        quoted = set()
        text = self.read(page)
        for quote in re.finditer(r"`(error: [^`]*)`", text):
            self.checked += 1
            said = re.sub(r"[ \t]*\n[ \t]*", " ", quote[1])
            quoted.add(said)
            if said not in words:
                self.fail(page, text.count("\n", 0, quote.start()) + 1, f"`{said}` is no compiler's words "
                          f"for a case of {DIAGNOSTICS}, which the compile-fail tests hold")
        return quoted

    def code_words(self):
        """The names the library's and the demo's code declares or uses."""
        if not hasattr(self, "cpp_words"):
            self.cpp_words = set()
            for path in self.files:
                if path.endswith((".h", ".cpp")) and path.startswith(("commands/", "demo/")):
                    self.cpp_words |= self.words_of_code(path)
        return self.cpp_words

    def words_of_code(self, path):
        """The names of a file's code: comments and strings left out (C++'s, or
        the # comments of CMake and the shell), so that a name only a comment
        or a message still gives is no name of the code."""
        try:
            return names_of_code(self.read(path), path.endswith((".h", ".cpp")))
        except (OSError, UnicodeError):
            return set()

    def named_by(self, page):
        """The files and folders a page names: by its marks, its links, and the
        code spans that are a path of the project (from the root or the page)."""
        try:
            text = self.read(page)
        except (OSError, UnicodeError):
            return set()
        folder, named = posixpath.dirname(page), set()
        for mark in MARK.finditer(text):
            if mark[1] in ("excerpt of", "output of", "draws"):
                named.update(mark[2].split())
        paths = [link[1].partition("#")[0] for link in LINK.finditer(text) if not re.match("[a-z]+:", link[1])]
        paths += re.findall(r"`([\w./-]+)`", text)
        for path in filter(None, paths):
            for name in (posixpath.normpath(posixpath.join(folder, path)), posixpath.normpath(path)):
                if name in self.files or name in self.folders:
                    named.add(name)
        return named

    def spoken_of(self, page):
        """The names of the code a page speaks of: the library's and the demo's,
        those of the files it excerpts or draws, and those of the code files it
        names by a link or a path (a file, not a folder); a page's sub-pages,
        in its folder (exercises/README.md's exercises), are part of it. Each
        file's code alone, comments and strings aside; never the pages' own
        tests. Not every word of every file the pages it names name: those
        hold an old name in a comment, another program's local of the same
        name, or this test's own words, and a renamed name passed."""
        words = set(CPP_KEYWORDS) | C_LIBRARY | CMAKE_WORDS | OTHER_LANGUAGES | READERS_OWN | self.code_words()
        named = self.named_by(page)
        shown = self.shown_by(page)
        # A page's own sub-pages (exercises/README.md's exercises) are part of it.
        folder = posixpath.dirname(page)
        for other in list(named):
            if other.endswith(".md") and other != page and folder and other.startswith(folder + "/"):
                shown |= self.shown_by(other)
                named |= self.named_by(other)
        for path in self.files:
            if "/known_bad/" in f"/{path}" or path.startswith("tests/pages/") or path.endswith(".md"):
                continue
            if path in shown or path.endswith(CODE) and path in named:
                words |= self.words_of_code(path)
        return words

    def shown_by(self, page):
        """The files a page excerpts or draws, by its marks."""
        try:
            text = self.read(page)
        except (OSError, UnicodeError):
            return set()
        return {path for mark in MARK.finditer(text) if mark[1] in ("excerpt of", "draws")
                for path in mark[2].split()}

    def names(self, page, blocks, prose):
        """Every name of the project's code that a code span of the prose gives
        is a word of the files the page speaks of, so that a name renamed in the
        code is renamed in the prose too; an expression's every name is, the
        standard library's (std::...) aside."""
        words = self.spoken_of(page)
        # One word alone is a name of the code where the code or the page's own
        # excerpts and diagrams give it.
        shown = self.code_words() | {name for block in blocks if block.kind in ("cpp", "mermaid")
                                     for name in names_of_code("\n".join(block.body), block.kind == "cpp")}
        paragraph = []
        for number, line in prose + [(0, None)]:
            if line is not None and line.strip():
                paragraph.append((number, line))
                continue
            text = "\n".join(line for _, line in paragraph)
            for span in re.finditer(r"`([^`]+)`", text):
                said = re.sub(r"\s+", " ", span[1]).strip()
                if NOT_CODE.search(said):
                    continue
                # The standard library's names (std::, and __ for its insides)
                # aside, as are strings and a name the span declares.
                bare = re.sub(rf'"[^"]*"|std::{NAME}|\b__{NAME}|(?<=[A-Za-z_0-9>] ){NAME}(?= *[{{(=;])', " ", said)
                if CODE_NAME.fullmatch(said):
                    # One word alone may be a package's or a preset's: it names
                    # code when the code or the page's blocks give it, or by its shape.
                    given = [name for name in re.findall(NAME, bare)
                             if name in shown or re.search("[a-z][A-Z]", name) or said != name]
                elif CODE_EXPRESSION.search(said):
                    given = re.findall(NAME, bare)
                else:
                    continue
                self.checked += 1
                number = paragraph[text.count("\n", 0, span.start())][0]
                for name in dict.fromkeys(given):
                    if name not in words:
                        self.fail(page, number, f"`{said}` names `{name}`, which is not a word of the "
                                  "code this page speaks of (the library's, the demo's, and that of the files it "
                                  "excerpts, draws or names; comments and strings aside): rename it as the code was")
            paragraph = []

    def headings(self, path):
        """The anchors of a Markdown file's headings, as GitHub makes them (a
        second heading of the same words gets -1 after them, a third -2)."""
        if path not in self.anchors:
            anchors, seen, fenced = self.anchors.setdefault(path, set()), {}, False
            try:
                lines = self.read(path).split("\n")
            except (OSError, UnicodeError):
                lines = []
            for line in lines:
                fenced ^= line.startswith(("```", "~~~"))
                heading = re.match(r"#+ +(.*)$", line)
                if heading and not fenced:
                    anchor = re.sub(r"[^a-z0-9 _-]", "", heading[1].lower()).replace(" ", "-")
                    count = seen[anchor] = seen.get(anchor, -1) + 1
                    anchors.add(f"{anchor}-{count}" if count else anchor)
        return self.anchors[path]

    def links(self, page, prose):
        """Every link names a file or folder of the project, and a heading of it."""
        folder = posixpath.dirname(page)
        for number, line in prose:
            if line is None:
                continue
            line = re.sub(r"`[^`]*`", "", line)  # code spans are text
            if UNREAD_LINK.search(LINK.sub("", line)):
                self.fail(page, number, f"a link this test cannot read (write it as [text](target)):\n{line}")
            for link in LINK.finditer(line):
                self.checked += 1
                target = link[1]
                if re.match("[a-z]+:", target):
                    continue  # another site
                path, _, anchor = target.partition("#")
                named = posixpath.normpath(posixpath.join(folder, path)) if path else page
                # The known-bad inputs are the project's too, though no gate reads them.
                known_bad = "/known_bad/" in f"/{named}/" and os.path.exists(os.path.join(ROOT, named))
                if named not in self.files and named not in self.folders and not known_bad:
                    self.fail(page, number, f"the link to {target} names no file or folder of the project")
                elif anchor and anchor not in self.headings(named):
                    self.fail(page, number, f"{target}: no heading there has that anchor")

    def console(self, page, block, tree):
        """Each `$ ` line runs in sh, standard error joined to its output, which
        must be the lines below it, up to the next `$ ` line."""
        if block.mark == "needs" and not os.path.exists(os.path.join(tree, block.argument)):
            print(f"{page}:{block.line}: not run, since {block.argument} is not here")
            return
        commands = []
        for number, line in enumerate(block.body, block.line + 1):
            if line.startswith("$ "):
                commands.append((number, line[2:], []))
            else:
                commands[-1][2].append(line + "\n")
        for number, command, lines in commands:
            self.checked += 1
            shown = "".join(lines)
            done = subprocess.run(["sh", "-c", "exec 2>&1\n" + command], cwd=tree, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, check=False)
            printed = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
            if done.returncode != 0:
                self.fail(page, number, f"`{command}` ended with {done.returncode}, not 0; "
                          f"it printed:\n{printed}")
            elif printed != shown:
                self.fail(page, number, f"`{command}` printed:\n{printed}\n"
                          f"instead of what the page shows:\n{shown}")

    def runs(self, page, block, tree, home):
        """The block runs under set -e, each line's status checked after it, so
        that it stops at the first command that fails, one in a && chain too."""
        self.checked += 1
        check = '\nstatus=$?; [ "$status" = 0 ] || exit "$status"\n'
        done = subprocess.run(["sh", "-c", "set -e\n" + check.join(block.body) + check], cwd=tree,
                              env=dict(os.environ, HOME=home), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        if done.returncode != 0:
            printed = done.stdout.decode("utf-8", "replace")
            self.fail(page, block.line, f"this block ended with {done.returncode}, not 0:\n"
                      + "\n".join(block.body) + f"\nit printed:\n{printed}")
        else:
            print(f"{page}:{block.line}: ran, and exited with 0", flush=True)


def table_cells(text):
    """The cells of the Markdown tables in TEXT that give one figure or one
    range, each as (the cell, its row's backticked names, its column's
    heading): a cell that lists each run's figures (1.27, 1.60, 1.77 ns) is
    none of them."""
    cells, heading = [], None
    for line in text.split("\n"):
        if not line.startswith("|"):
            heading = None
            continue
        row = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if heading is None:
            heading = row
        elif not re.fullmatch(r"[-:| ]+", line):
            names = " ".join(re.findall(r"`[^`]+`", line))
            cells += [(cell, names, column) for cell, column in zip(row, heading)
                      if not re.fullmatch(r"[+-]?[\d.]+(?:, [+-]?[\d.]+)+(?: ns)?", cell)]
    return cells


def paragraphs(prose, ends):
    """The paragraphs of the prose, each as (its first line's number, its lines
    joined by blanks), so that a figure split over two lines is read whole: a
    paragraph ends at a block (None) and at a line that matches ENDS, which
    belongs to none."""
    paragraph, start = "", 0
    for number, line in prose:
        if line is None or re.match(ends, line):
            if paragraph:
                yield start, paragraph
            paragraph = ""
        else:
            start = start if paragraph else number
            paragraph += " " + line
    if paragraph:
        yield start, paragraph


def not_line_by_line(lines):
    """Why a block that runs cannot be checked a line at a time, if it cannot:
    each line must be a whole command list, since the check is spliced in after
    it, and a pipe's status is only its last command's."""
    unquoted = re.sub(r"'[^'\n]*'|\"[^\"\n]*\"", "QUOTED", "\n".join(lines))
    if re.search(r"(\\|&&|\|\|?)[ \t]*(#.*)?$", unquoted, re.MULTILINE):
        return "a block that runs is read line by line: no line may continue on the next (\\, &&, ||, |)"
    if re.search("['\"]|<<", unquoted):
        return "a block that runs is read line by line: no string or here-document may span lines"
    if re.search(r"[^|]\|[^|]", "\n" + unquoted):
        return "a block that runs has no pipe: only the last command of a pipe gives the status checked"
    return None


def copy_of_tree(checker, scratch):
    """The project's files, copied where the commands may build."""
    tree = os.path.join(scratch, "tree")
    for name in sorted(checker.files):
        os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
        shutil.copy2(os.path.join(ROOT, name), os.path.join(tree, name), follow_symlinks=False)
    return tree


def main(arguments):
    if not arguments or arguments[0] not in ("check", "console", "runs") or (
            arguments[0] == "console" and len(arguments) < 2):
        sys.exit(__doc__)
    mode, pages = arguments[0], arguments[1:]
    checker = Checker(mode)
    with tempfile.TemporaryDirectory() as scratch:
        if mode == "console":
            build, pages = os.path.abspath(pages[0]), pages[1:]
            if not os.path.isdir(build):
                sys.exit(f"no build folder {build}, whose programs the console blocks run")
            tree = copy_of_tree(checker, scratch)
            os.makedirs(os.path.join(tree, "build"))
            os.symlink(build, os.path.join(tree, "build", "default"))
        elif mode == "runs":
            # A clone, as the reader's is: the build lists the project's files with git.
            tree = copy_of_tree(checker, scratch)
            subprocess.run(["git", "init", "-q", tree], check=True)
            home = os.path.join(scratch, "home")
            os.makedirs(home)
        every_page = not pages
        if every_page:
            pages = sorted(name for name in checker.files if name.endswith(".md"))
        cases = checker.diagnostics() if mode == "check" else []
        words, quoted = {said for case in cases for said in case[2:]}, set()
        for page in pages:
            page = os.path.relpath(os.path.join(ROOT, page), ROOT).replace(os.sep, "/")
            checked_before, failures_before = checker.checked, checker.failures
            blocks, prose = checker.read_page(page)
            for block in blocks:
                if not checker.check_block(page, block):
                    continue
                if mode == "check" and block.mark in ("excerpt of", "output of", "draws", "runs"):
                    checker.checked += 1
                    if block.mark == "excerpt of":
                        checker.excerpt(page, block)
                    elif block.mark == "output of":
                        checker.output(page, block)
                    elif block.mark == "draws":
                        checker.diagram(page, block)
                elif mode == "console" and block.kind == "console":
                    checker.console(page, block, tree)
                elif mode == "runs" and block.mark == "runs":
                    checker.runs(page, block, tree, home)
            if mode == "check" and prose:
                checker.figures(page, prose)
                checker.measured(page, blocks, prose)
                checker.names(page, blocks, prose)
                checker.links(page, prose)
                quoted |= checker.quotes(page, words)
                if (checker.checked, checker.failures) == (checked_before, failures_before):
                    checker.fail(page, 0, "found nothing to check: a test that reads nothing cannot fail")
    for number, case, gcc, *_ in cases:
        if every_page and gcc not in quoted:
            checker.fail(DIAGNOSTICS, number, f"no page quotes GCC's words for {case}, `{gcc}`")
    if checker.failures:
        sys.exit(f"{checker.failures} failures, above")
    if checker.checked == 0:
        sys.exit(f"found nothing to check in {mode} mode")
    print(f"{len(pages)} pages: {checker.checked} blocks, commands, figures and links checked "
          f"in {mode} mode, all as the pages show them")


if __name__ == "__main__":
    main(sys.argv[1:])
