#!/usr/bin/env python3
"""One installed program against its manual page: --help and --version answer with status 0,
leaving the terminal's modes and the working folder as they were; any other "--" word is
refused with one line and status 2; the page renders without a warning (groff -man -ww -z),
names every option of the help and no option that the program does not take.

Usage: check_program.py PROGRAM MANUAL_PAGE     (prints PASS/FAIL lines, status 1 on a FAIL)
Standard library only.
"""
import os
import pty
import re
import subprocess
import sys
import tempfile
import termios

# An option as the help lists it: "-d, --device PATH", "    --no-wait", "/RCV", "/ABn".
HELP_OPTION = re.compile(r"^\s{1,8}(?:(-[A-Za-z]), )?(--[a-z][a-z0-9-]*|/[A-Z]+:?)( [A-Z])?")
PAGE_OPTION = re.compile(r"(?<![\w/-])(--[a-z][a-z0-9-]*|-[A-Za-z]|/[A-Z]+:?)(?![\w-])")


def run(program, *words, tty=False, cwd=None):
    """(status, standard output, standard error, terminal modes before, after)."""
    if not tty:
        done = subprocess.run([program, *words], capture_output=True, text=True, timeout=30,
                              cwd=cwd, stdin=subprocess.DEVNULL)
        return done.returncode, done.stdout, done.stderr, None, None
    # The program's input and output on a terminal, as an operator types it.
    master, slave = pty.openpty()
    try:
        before = termios.tcgetattr(slave)
        done = subprocess.run([program, *words], stdin=slave, stdout=slave,
                              stderr=subprocess.PIPE, text=True, timeout=30, cwd=cwd)
        after = termios.tcgetattr(slave)
        os.set_blocking(master, False)
        try:
            shown = os.read(master, 1 << 16).decode(errors="replace")
        except BlockingIOError:
            shown = ""
        return done.returncode, shown, done.stderr, before, after
    finally:
        os.close(master)
        os.close(slave)


def page_text(page):
    """The page's source with font changes dropped and \\- read as -."""
    with open(page) as f:
        text = f.read()
    text = re.sub(r"\\f(\[[^\]]*\]|.)", "", text)
    return text.replace("\\-", "-").replace("\\(en", "-")


def tagged_options(page):
    """The options the page's OPTIONS section describes: its .TP tags."""
    lines = page_text(page).split("\n")
    options, in_options = set(), False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
        elif in_options and line.startswith(".TP") and i + 1 < len(lines):
            tag = re.sub(r'^\.\w+\s*', "", lines[i + 1]).replace('"', " ")
            options |= {o for o in PAGE_OPTION.findall(tag) if o.startswith(("-", "/"))}
    return options


def main():
    program, page = os.path.abspath(sys.argv[1]), sys.argv[2]
    name = os.path.basename(program)
    failures = []

    def check(what, condition, detail=""):
        print("%s %s_%s%s" % ("PASS" if condition else "FAIL", name, what,
                              "" if condition else "  " + detail))
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        status, shown, errors, before, after = run(program, "--help", tty=True, cwd=folder)
        check("help", status == 0 and "Usage" in shown and not errors,
              "status %d, %r, %r" % (status, shown[:80], errors[:200]))
        check("help_leaves_terminal_and_folder", before == after and not os.listdir(folder),
              "modes changed: %s; files: %s" % (before != after, os.listdir(folder)))
        status, shown, errors, _, _ = run(program, "--version", cwd=folder)
        check("version", status == 0 and re.fullmatch(re.escape(name) + r" \d+\.\d+\.\d+\n",
                                                        shown) and not errors,
              "status %d, %r" % (status, shown))
        status, shown, errors, _, _ = run(program, "--no-such-option", cwd=folder)
        check("refuses_unknown_word", status == 2 and not shown and errors.count("\n") == 1
              and "--no-such-option" in errors, "status %d, %r" % (status, errors))

    result = subprocess.run(["groff", "-man", "-ww", "-z", page], capture_output=True, text=True)
    check("page_renders_cleanly", result.returncode == 0 and not result.stderr,
          result.stderr.strip())

    help_text = run(program, "--help")[1]
    in_help, with_value = set(), set()
    for line in help_text.split("\n"):
        found = HELP_OPTION.match(line)
        if found:
            in_help |= {o for o in found.groups()[:2] if o}
            if found.group(3):
                with_value.add(found.group(2))
    text = page_text(page)
    missing = sorted(o for o in in_help if not re.search(
        r"(?<![\w/-])" + re.escape(o) + r"(?![\w:-])", text))
    check("page_names_every_option", in_help and not missing, "not in the page: %s" % missing)
    unknown = sorted(tagged_options(page) - in_help)
    check("page_names_no_other_option", not unknown, "not in --help: %s" % unknown)
    # Every long option of the page is one the program takes: given before --help (with a
    # value glued on where it takes one), none is refused as unknown; a value it dislikes
    # may be.
    refused = []
    for option in sorted(o for o in tagged_options(page) if o.startswith("--")):
        word = option + "=1" if option in with_value else option
        status, _, errors, _, _ = run(program, word, "--help")
        if status == 2 and "unknown option" in errors:
            refused.append(option)
    check("takes_every_option_of_its_page", not refused, "refused: %s" % refused)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
