"""The end of a table generator: print the generated file, or with --check
compare it with the committed one, answer a unified diff and exit 1 when
they differ. A generator whose data is not installed exits with SKIP."""
import difflib
import os
import sys

SKIP = 77
CHARSET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "charset")


def checking():
    return "--check" in sys.argv[1:]


def arguments():
    """The command-line arguments other than --check."""
    return [a for a in sys.argv[1:] if a != "--check"]


def require(path):
    """Exits with SKIP when the data file at path is not installed."""
    if not os.path.exists(path):
        sys.stderr.write(f"{path} is not installed\n")
        sys.exit(SKIP)


class Output:
    """Collects the generated text in the manner of print."""

    def __init__(self):
        self.parts = []

    def print(self, *args):
        self.parts.append(" ".join(str(a) for a in args) + "\n")

    def text(self):
        return "".join(self.parts)


def finish(text, name):
    """Prints text, or with --check compares it with src/charset/name."""
    if not checking():
        sys.stdout.write(text)
        return
    path = os.path.join(CHARSET, name)
    with open(path, encoding="utf-8", newline="") as f:
        committed = f.read()
    if committed == text:
        sys.exit(0)
    sys.stdout.write(f"src/charset/{name} is not what the generator makes:\n")
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), text.splitlines(True),
                                               f"{name} (committed)", f"{name} (generated)"))
    sys.exit(1)
