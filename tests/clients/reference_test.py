"""The command reference (docs/commands.md) proved on the running instrument.

Every row of the reference shows an example: the line a host sends and what
comes back. This test reads the examples out of the reference itself, so the
two cannot drift, and sends each, in the reference's order, to an instrument
in the row's command set, one instrument per set (the native set's rows and
its emulation dialect's share one). A line the reference shows as taken must
answer nothing and leave no error; a reply must have the shape shown (a
number stands for any number, "…" for any text); a refused line must answer
nothing and leave the error shown, oldest first, for the set's error query.
So a reference line that the instrument refuses, or answers otherwise,
fails here.

A host line is followed by "*IDN?", which the port answers itself in every
set: what comes before the identity is the line's reply, and in the native
set the identity's first byte says whether an error waits.
"""

import os
import re
import socket
import time
import unittest

from instrument import DEADLINE, DQUARTZ_OPTION, PACE_OPTION, SOURCE_DIR, Instrument, wait_until

REFERENCE = os.path.join(SOURCE_DIR, "docs", "commands.md")

# The port the reference's examples name; the test's instrument listens on
# a port of its own.
DOCUMENTED_PORT = "49405"
IDENTITY = re.compile(r"(?:[ E]|\*IDN )ZENTAR,KTR4700,")

# The modules the examples speak to: a keyword-family module on A (it keeps
# a linearity and a certificate), addressed modules on B and C, the
# barometer; the USB stick is inserted for the logs, and the program is on
# the board for the copy to the permanent memory.
MODULE_ARGS = {"A": ["--family", "keyword"], "B": ["--serial", "600222"], "C": ["--serial", "600333"],
               "BARO": ["--model", "barometer"]}

# An example cell: `line`, optionally followed by what comes back.
EXAMPLE = re.compile(r"`(?P<line>[^`]+)`(?: → (?:(?P<nothing>nothing)|error `(?P<error>[^`]+)`"
                     r"|(?P<closes>the TCP connection closes)"
                     r"|`(?P<reply>[^`]*)`(?:(?P<stream> and again until stopped)| and error `(?P<also>[^`]+)`)?))?\Z")


class Example:
    """One example: the line; the reply that comes back (None: nothing),
    whether it comes again and again (a stream); the error that waits after
    it (None: none); whether the TCP connection closes."""

    def __init__(self, row, cell):
        self.row = row
        found = EXAMPLE.match(cell)
        if not found:
            raise AssertionError("the example of %s is not of a known form: %r" % (row, cell))
        self.line = found.group("line")
        self.reply = found.group("reply")
        self.stream = bool(found.group("stream"))
        self.error = found.group("error") or found.group("also")
        self.closes = bool(found.group("closes"))


def shape(text):
    """The documented text as a pattern: a number (a run of digits, with or
    without a sign and the blanks that pad it) stands for any number, "…"
    for any text, the rest for itself."""
    pattern = ""
    for part in re.findall(r" *[-+]?[0-9]+|…|.", text, re.DOTALL):
        if part == "…":
            pattern += ".*"
        elif part[-1].isdigit():
            pattern += (" *" if part.startswith(" ") else "") + "[-+]?[0-9]+"
        else:
            pattern += re.escape(part)
    return re.compile(pattern)


def cells(row):
    """The cells of a table row, with "\\|" kept inside its cell."""
    return [cell.strip().replace("\\|", "|") for cell in re.split(r"(?<!\\)\|", row.strip())[1:-1]]


def reference_examples():
    """The examples of the reference by the heading of their section, in
    the reference's order; a cell that does not begin with a backtick holds
    no example."""
    examples = {}
    section = None
    columns = None
    for line in open(REFERENCE, encoding="utf-8"):
        if line.startswith("## "):
            section = line[3:].strip()
            examples[section] = []
            columns = None
        elif line.startswith("|") and section:
            row = cells(line)
            if columns is None:
                columns = row
            elif "Example" in columns and not set(row[0]) <= set("-"):
                cell = row[columns.index("Example")]
                if cell.startswith("`"):
                    examples[section].append(Example(row[0], cell))
        else:
            columns = None
    return examples


class Host:
    """A TCP host of the instrument: writes a line with the set's line end
    and reads the replies, up to the identity that follows each line."""

    def __init__(self, port, write_termination):
        self.port = port
        self.termination = write_termination
        self.buffer = b""
        self.connect()

    def connect(self):
        self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=DEADLINE)
        self.buffer = b""

    def reconnect(self):
        """A new connection once the port serves again (it may take one
        and drop it while it starts again); the identity on it."""
        end = time.monotonic() + DEADLINE
        while True:
            self.close()
            try:
                self.connect()
                return self.exchange()
            except (OSError, AssertionError):
                if time.monotonic() > end:
                    raise
                time.sleep(0.05)

    def close(self):
        self.sock.close()

    def write(self, line):
        self.sock.sendall(line.encode("latin-1") + self.termination)

    def read_line(self):
        """A reply without its CR LF as latin-1 text; None once the
        instrument has closed the connection."""
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.rstrip(b"\r").decode("latin-1")

    def exchange(self, line=None):
        """The lines that come back for a line, and the identity after
        them (with no line: the identity alone)."""
        if line is not None:
            self.write(line)
        self.write("*IDN?")
        replies = []
        while True:
            reply = self.read_line()
            if reply is None:
                raise AssertionError("the instrument closed the connection after %r" % line)
            if IDENTITY.match(reply) and not (line and line.upper().startswith("*IDN?") and not replies):
                return replies, reply
            replies.append(reply)


class ReferenceTest(unittest.TestCase):
    """One instrument for the sections of a command set; subclasses name
    them."""

    SECTIONS = ()
    SELECT = None
    OPTIONS = ()
    WRITE_TERMINATION = b"\r\n"
    # The set's error query and its answer while no error waits; None for a
    # set without one.
    ERROR_QUERY = None
    NO_ERROR = None
    # The length of the marker before an error query's answer.
    MARKER = 0

    @classmethod
    def setUpClass(cls):
        cls.instrument = Instrument(options=cls.OPTIONS, gpib=True, module_args=MODULE_ARGS, stick=True,
                                    program=True).start()
        cls.addClassCleanup(cls.stop)
        if cls.SELECT:
            host = Host(cls.instrument.tcp_port, b"\r\n")
            host.write("CMDSET " + cls.SELECT)
            host.exchange("CMDSET?")
            host.close()

    @classmethod
    def stop(cls):
        status = cls.instrument.stop()
        if status != 0:
            raise AssertionError("the program ended with status %r" % status)

    def setUp(self):
        if not self.SECTIONS:
            self.skipTest("the base of the reference tests")

    def errors(self, host, identity):
        """Every error that waits, oldest first."""
        if self.ERROR_QUERY is None or (self.ERROR_QUERY == "ERRORNO?" and not identity.startswith("E")):
            return []
        found = []
        while len(found) < 20:
            replies, _ = host.exchange(self.ERROR_QUERY)
            if replies == [self.NO_ERROR]:
                break
            found += [reply[self.MARKER:] for reply in replies]
        return found

    def prepare(self, host):
        """What the set's examples need before the first."""

    def test_every_example(self):
        examples = reference_examples()
        rows = [example for section in self.SECTIONS for example in examples[section]]
        self.assertGreater(len(rows), 10, "the reference's examples of %s" % (self.SECTIONS,))
        host = Host(self.instrument.tcp_port, self.WRITE_TERMINATION)
        self.addCleanup(lambda: host.close())
        self.prepare(host)
        self.assertEqual(self.errors(host, host.exchange()[1]), [], "errors before the first example")
        stream = None
        for example in rows:
            line = example.line.replace(DOCUMENTED_PORT, str(self.instrument.tcp_port))
            with self.subTest(row=example.row, line=line):
                if example.closes:
                    host.write(line)
                    wait_until(lambda: host.read_line() is None, what="the connection to close after " + line)
                    replies, identity = host.reconnect()
                else:
                    replies, identity = host.exchange(line)
                # What a stream sent before the line that stops it.
                while stream and replies and stream.fullmatch(replies[0]):
                    replies.pop(0)
                stream = None
                errors = self.errors(host, identity)
                if example.reply is None:
                    self.assertEqual(replies, [], "no reply")
                else:
                    if example.stream and not replies:
                        replies = [host.read_line()]
                    if not example.stream:
                        self.assertEqual(len(replies), 1, "one reply, not %r" % replies)
                    for reply in replies:
                        self.assertIsNotNone(shape(example.reply).fullmatch(reply),
                                             "%r has not the shape of %r" % (reply, example.reply))
                    if example.stream:
                        stream = shape(example.reply)
                if example.error is None:
                    self.assertEqual(errors, [], "no error waits")
                else:
                    self.assertTrue(errors, "an error waits")
                    self.assertIsNotNone(shape(example.error).fullmatch(errors[0]),
                                         "the error %r is not %r" % (errors[0], example.error))


class NativeReference(ReferenceTest):
    SECTIONS = ("Native command set (`CMDSET ZENTAR`)", "Emulation dialect (lines holding `_TMQ7`)")
    ERROR_QUERY = "ERRORNO?"
    NO_ERROR = " NO ERROR OCCURRED"
    MARKER = 1

    def prepare(self, host):
        """The instrument takes the stick a second after it came: the data
        log is started until it runs (each start before leaves "no stick"
        in the error queue), and stopped again."""
        def logging():
            host.write("LOG_GRAPH_START")
            return [reply[1:] for reply in host.exchange("LOG_GRAPH?")[0]] == ["YES"]
        wait_until(logging, what="the data log on the stick")
        host.write("LOG_GRAPH_STOP")
        self.errors(host, "E")


class ScpiReference(ReferenceTest):
    SECTIONS = ("SCPI (`CMDSET SCPI`)",)
    SELECT = "SCPI"
    WRITE_TERMINATION = b"\n"
    ERROR_QUERY = "SYST:ERR?"
    NO_ERROR = '0,"No Error"'


class PaceReference(ReferenceTest):
    SECTIONS = ("PACE emulation (`CMDSET PACE`, needs option SCPI_GE)",)
    SELECT = "PACE"
    OPTIONS = (PACE_OPTION,)
    WRITE_TERMINATION = b"\n"
    ERROR_QUERY = ":SYST:ERR?"
    NO_ERROR = ":SYST:ERR 0, NO ERROR"


class DQuartzReference(ReferenceTest):
    SECTIONS = ("DQuartz (`CMDSET RWS`, needs option DQUARTZ)",)
    SELECT = "RWS"
    OPTIONS = (DQUARTZ_OPTION,)


if __name__ == "__main__":
    unittest.main()
