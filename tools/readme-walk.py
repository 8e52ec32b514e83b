#!/usr/bin/env python3
"""Follows the README to the letter: runs, in the order they stand, its
set-up and build commands and its examples in a fresh clone of the committed
tree, and compares what each example prints with the output the README shows.

Code blocks are taken as they are written: a block whose lines start with
"$ " is an example (its other lines are the output, standard error and
standard output together, compared exactly); a block of synopsis lines
("<from>") is not run; the block of the section "Benchmarks and fuzzers" is
not run (CI builds the benchmarks and runs the fuzzers in steps of their
own, and its second command is an hour-long campaign), nor that of "In the
browser: the page" (its command needs emscripten, which CI's page step
installs where it can, runs the command and skips where it cannot); every
other block is run line by line. The walk needs nothing beside the clone: the
README's examples read only the repository's files and those of Debian's
packages it installs. apt-get is answered yes. The commands that install run as
root (with sudo for another user); the README's own "apt-get remove
glyphmint" ends the walk, and what "cmake --install" put under /usr/local is
removed again, as is the package when the walk stops before its removal. Exits non-zero at the first command that fails or prints other
than the README shows.

Usage: tools/readme-walk.py [CLONE_DIR]   (default: a scratch folder)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED_SECTIONS = {"Benchmarks and fuzzers", "In the browser: the page"}


def blocks(text):
    """(section, lines) of every indented code block, in order: lines indented
    by 4 spaces, or by 7 inside a numbered list, after an empty line."""
    section = ""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("## "):
            section = line[3:]
        indent = len(line) - len(line.lstrip(" "))
        if (i == 0 or lines[i - 1] == "") and line.strip() and indent in (4, 7):
            body = []
            while i < len(lines) and (lines[i].startswith(" " * indent) or lines[i] == ""):
                body.append(lines[i][indent:])
                i += 1
            while body and body[-1] == "":
                body.pop()
            yield section, body
            continue
        i += 1


def run(command, cwd, env):
    print(f"$ {command}", flush=True)
    result = subprocess.run(["bash", "-c", command], cwd=cwd, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")
    return result.returncode, result.stdout


def fail(message):
    print(f"readme-walk: {message}", file=sys.stderr)
    sys.exit(1)


def as_root(command):
    if os.geteuid() == 0 or not re.match(r"^(apt-get|cmake --install) ", command):
        return command
    return "sudo " + command


def main():
    scratch = None
    if len(sys.argv) > 1:
        clone = os.path.abspath(sys.argv[1])
    else:
        scratch = tempfile.mkdtemp()
        clone = os.path.join(scratch, "glyphmint")
    if os.path.exists(clone):
        fail(f"{clone} exists; the walk starts from a fresh clone")
    subprocess.run(["git", "clone", "--quiet", ROOT, clone], check=True)
    with open(os.path.join(clone, "README.md"), encoding="utf-8") as f:
        text = f.read()

    env = dict(os.environ)
    config = os.path.join(os.path.dirname(clone), "apt-yes.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write('APT::Get::Assume-Yes "true";\nDPkg::Lock::Timeout "300";\n')
    env["APT_CONFIG"] = config
    env["DEBIAN_FRONTEND"] = "noninteractive"

    try:
        commands, examples = walk(text, clone, env)
    finally:
        uninstall(clone)
    if scratch:
        shutil.rmtree(scratch)
    print(f"readme-walk: {commands} commands and {examples} examples as the README gives them")


def walk(text, clone, env):
    """Runs the README's blocks in order; the numbers of commands and examples
    run."""
    commands = 0
    examples = 0
    for section, body in blocks(text):
        if section in SKIPPED_SECTIONS or any("<from>" in line for line in body):
            continue
        if body[0].startswith("$ "):
            j = 0
            while j < len(body):
                command = body[j][2:]
                j += 1
                expected = []
                while j < len(body) and not body[j].startswith("$ "):
                    expected.append(body[j])
                    j += 1
                status, output = run(command, clone, env)
                shown = "\n".join(expected) + ("\n" if expected else "")
                if status != 0:
                    fail(f"exit status {status} from: {command}\n{output}")
                if output != shown:
                    sys.stdout.write(output)
                    fail(f"the output of \"{command}\" is not the README's")
                examples += 1
        else:
            for command in body:
                status, output = run(as_root(command), clone, env)
                if status != 0:
                    sys.stdout.write(output)
                    fail(f"exit status {status} from: {command}")
                commands += 1

    # The README says how the package is removed; the walk ends with it.
    if "`apt-get remove glyphmint`" not in text:
        fail("the README no longer says how the package is removed")
    status, output = run(as_root("apt-get remove glyphmint"), clone, env)
    if status != 0:
        sys.stdout.write(output)
        fail("apt-get remove glyphmint failed")
    return commands, examples


def uninstall(clone):
    """Removes what "cmake --install" put under the default prefix, and the
    package if a failure came between its installation and its removal."""
    sudo = ["sudo"] if os.geteuid() != 0 else []
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "glyphmint"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if status.stdout == "install ok installed":
        subprocess.run(sudo + ["dpkg", "--remove", "glyphmint"], check=True)
    manifest = os.path.join(clone, "build", "install_manifest.txt")
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as f:
            installed = [line.strip() for line in f if line.strip()]
        subprocess.run(sudo + ["rm", "-f", *installed], check=True)


if __name__ == "__main__":
    main()
