"""The Python lines of README.md's section on hosts, as the host-client
tests run them: the one-line example, and the two lines of each command set
that read a number and look at the error queue.
"""

import os
import re

from instrument import SOURCE_DIR

README = os.path.join(SOURCE_DIR, "README.md")
SECTION = "## Hosts on the remote ports"


def host_section():
    text = open(README, encoding="utf-8").read()
    start = text.index(SECTION)
    end = text.find("\n## ", start + len(SECTION))
    return text[start:] if end < 0 else text[start:end]


def one_line_example():
    """The shell line that starts Python with pyvisa and asks *IDN?."""
    found = re.search(r"^    (/usr/bin/python3 -c '.*')$", host_section(), re.MULTILINE)
    if not found:
        raise AssertionError("README.md has no one-line pyvisa example")
    return found.group(1)


def set_lines():
    """The indented lines after each paragraph naming a set as (`CMDSET NAME`),
    by NAME, dedented."""
    lines = {}
    paragraphs = host_section().split("\n\n")
    for paragraph, block in zip(paragraphs, paragraphs[1:]):
        named = re.match(r"[^\n]*\(`CMDSET (\w+)`\)", paragraph)
        if named and block.startswith("    "):
            lines[named.group(1)] = "\n".join(line[4:] for line in block.splitlines()) + "\n"
    return lines


def serial_line_example():
    """The shell line that opens the RS-232 line as pyvisa's serial resource
    from the repository folder and asks *IDN?."""
    found = re.search(r"^    (/usr/bin/python3 -c '.*ASRL.*')$", host_section(), re.MULTILINE)
    if not found:
        raise AssertionError("README.md has no pyvisa line on the RS-232 line")
    return found.group(1)
