"""The command reference (docs/commands.md) proved on the running instrument.

Every row of the reference shows an example: the line a host sends and what
comes back, then the lines that read back what it set, in its own command
set and in the others that read the same setting. This test reads the
examples out of the reference itself, so the two cannot drift, and sends
each line, in the reference's order, to an instrument with the modules
./run starts, one instrument per section's command set (the native set's
rows and its emulation dialect's share one); a line of another set is sent
after CMDSET has chosen that set. A reply must be the one shown: its text
exactly, blanks and signs included, and each number the same value to the
digits shown ("…" stands for any text); the errors a line leaves for the
set's error query must be exactly those shown, oldest first, and none
where none is shown. So a reference line that the instrument refuses, or
answers otherwise, fails here.

A host line is followed by "*IDN?", which the port answers itself in every
set: what comes before the identity is the line's reply, and in the native
set the identity's first byte says whether an error waits.
"""

import os
import re
import socket
import time
import unittest
from decimal import Decimal

from instrument import DEADLINE, DQUARTZ_OPTION, PACE_OPTION, SOURCE_DIR, Instrument, wait_until

REFERENCE = os.path.join(SOURCE_DIR, "docs", "commands.md")

# The port the reference's examples name; the test's instrument listens on
# a port of its own.
DOCUMENTED_PORT = "49405"
# The queries of an operating time in whole minutes: the reference shows
# what a fresh instrument answers; a run that a loaded machine stretches
# past a minute reads more, up to the minutes the instrument has run.
OPERATING_MINUTES = ("INSTRUMENT_TOTAL_TIME_ON?", "INSTRUMENT_TIME_ON?")
# Replies that follow the clock are compared by their form: the time a
# sequence has run reads more than a minute on a run a loaded machine
# stretches.
CLOCK_FORMS = {"SEQTIME?": r" [0-9]{2}:[0-5][0-9]:[0-5][0-9]"}
IDENTITY = re.compile(r"(?:[ E]|\*IDN )ZENTAR,KTR4700,")

# The modules ./run starts, their pressures held where ./run's begin: A of
# the addressed family at 1 bar, B of the keyword family at 5 bar, the
# barometer at 1.01325 bar, channel C's module unplugged.
MODULE_ARGS = {"A": ["--serial", "600123", "--pressure", "1"],
               "B": ["--family", "keyword", "--serial", "950123", "--pressure", "5"],
               "C": ["--serial", "600457", "--unplugged"],
               "BARO": ["--model", "barometer", "--serial", "610245", "--pressure", "1.01325"]}


class CommandSet:
    """How a host speaks a command set: the name CMDSET takes, the line
    end, the error query with its answer while no error waits (None: the
    set has none) and the marker before an error's text."""

    def __init__(self, name, termination, error_query=None, no_error=None, marker=0):
        self.name = name
        self.termination = termination
        self.error_query = error_query
        self.no_error = no_error
        self.marker = marker


SETS = {"native": CommandSet("ZENTAR", b"\r\n", "ERRORNO?", " NO ERROR OCCURRED", 1),
        "SCPI": CommandSet("SCPI", b"\n", "SYST:ERR?", '0,"No Error"'),
        "PACE": CommandSet("PACE", b"\n", ":SYST:ERR?", ":SYST:ERR 0, NO ERROR"),
        "DQuartz": CommandSet("RWS", b"\r\n")}

# One line and what comes back, optionally after the name of its set.
STEP = re.compile(r"(?:(?P<set>native|SCPI|PACE|DQuartz) )?`(?P<line>[^`]+)`"
                  r"(?: → (?:(?P<nothing>nothing)|(?P<closes>the TCP connection closes)|(?P<errors>errors? `.*)"
                  r"|`(?P<reply>[^`]*)`(?:(?P<stream> and again until stopped)|(?P<later> a moment later)"
                  r"| and (?P<also>errors? `.*))?))?\Z")
ERRORS = re.compile(r"errors? `[^`]*`(?:(?:, | and )`[^`]*`)*\Z")
NUMBER = r"[-+]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][-+]?[0-9]+)?"


class Step:
    """One line: its set (None: the row's), the reply that comes back (None:
    nothing), whether it comes again and again (a stream) or only once the
    instrument's own steps have got there (later: the line is sent again
    until then), the errors that wait after it, oldest first; whether the
    TCP connection closes."""

    def __init__(self, row, text):
        found = STEP.match(text)
        if not found:
            raise AssertionError("the example of %s is not of a known form: %r" % (row, text))
        self.set = found.group("set")
        self.line = found.group("line")
        self.reply = found.group("reply")
        self.stream = bool(found.group("stream"))
        self.later = bool(found.group("later"))
        errors = found.group("errors") or found.group("also")
        if errors and not ERRORS.match(errors):
            raise AssertionError("the errors of %s are not of a known form: %r" % (row, errors))
        self.errors = re.findall(r"`([^`]*)`", errors) if errors else []
        self.closes = bool(found.group("closes"))


def steps_of(row, cell):
    """The steps of an example cell: split at "; " outside backticks, the
    second beginning with "then"."""
    parts, start, quoted = [], 0, False
    for i, ch in enumerate(cell):
        if ch == "`":
            quoted = not quoted
        elif not quoted and cell.startswith("; ", i):
            parts.append(cell[start:i])
            start = i + 2
    parts.append(cell[start:])
    if len(parts) > 1:
        if not parts[1].startswith("then "):
            raise AssertionError("the steps of %s do not begin with then: %r" % (row, cell))
        parts[1] = parts[1][len("then "):]
    return [Step(row, part) for part in parts]


class Documented:
    """A documented reply as a pattern: each number stands for a number of
    the same form (sign, digits before and after the point, exponent),
    "…" for any text, the rest for itself; same() compares the numbers by
    value to the digits shown."""

    def __init__(self, text):
        pattern = ""
        self.numbers = []
        for part in re.findall(NUMBER + r"|…|.", text, re.DOTALL):
            if part == "…":
                pattern += ".*?"
            elif re.fullmatch(NUMBER, part):
                self.numbers.append(part)
                pattern += "(" + re.sub(r"[0-9]", "[0-9]", re.escape(part)) + ")"
            else:
                pattern += re.escape(part)
        self.pattern = re.compile(pattern, re.DOTALL)

    @staticmethod
    def resolution(number):
        """Half a unit of the last digit shown."""
        mantissa, _, exponent = number.lower().partition("e")
        decimals = len(mantissa.partition(".")[2])
        return Decimal(5).scaleb(int(exponent or 0) - decimals - 1)

    def same(self, reply):
        found = self.pattern.fullmatch(reply)
        if not found:
            return False
        return all(abs(Decimal(shown) - Decimal(got)) <= self.resolution(shown)
                   for shown, got in zip(self.numbers, found.groups()))


def cells(row):
    """The cells of a table row, with "\\|" kept inside its cell."""
    return [cell.strip().replace("\\|", "|") for cell in re.split(r"(?<!\\)\|", row.strip())[1:-1]]


def reference_examples():
    """The examples of the reference by the heading of their section, in
    the reference's order, each a (row, steps) pair; a cell that does not
    begin with a backtick holds no example."""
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
                    examples[section].append((row[0], steps_of(row[0], cell)))
        else:
            columns = None
    return examples


class Host:
    """A TCP host of the instrument: writes a line with the line end of the
    command set it speaks and reads the replies, up to the identity that
    follows each line."""

    def __init__(self, port, command_set):
        self.port = port
        self.set = command_set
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

    def use(self, name):
        """Chooses the command set for every port, when it is not the one
        in use."""
        if self.set is not SETS[name]:
            self.set = SETS[name]
            self.exchange("CMDSET " + self.set.name)

    def write(self, line):
        self.sock.sendall(line.encode("latin-1") + self.set.termination)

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

    def errors(self, identity):
        """Every error that waits, oldest first, taken by the set's error
        query; none in a set without one."""
        if self.set.error_query is None or (self.set.marker and not identity.startswith("E")):
            return []
        found = []
        while len(found) < 20:
            replies, _ = self.exchange(self.set.error_query)
            if replies == [self.set.no_error]:
                break
            found += [reply[self.set.marker:] for reply in replies]
        return found


class ReferenceTest(unittest.TestCase):
    """One instrument for the sections of a command set; subclasses name
    them and their set. Every instrument has the options of the PACE and
    DQuartz sets, so that each reads back in every set."""

    SECTIONS = ()
    SET = "native"

    @classmethod
    def setUpClass(cls):
        cls.started = time.monotonic()
        cls.instrument = Instrument(options=(PACE_OPTION, DQUARTZ_OPTION), gpib=True, module_args=MODULE_ARGS,
                                    stick=True, program=True).start()
        cls.addClassCleanup(cls.stop)

    @classmethod
    def stop(cls):
        status = cls.instrument.stop()
        if status != 0:
            raise AssertionError("the program ended with status %r" % status)

    def setUp(self):
        if not self.SECTIONS:
            self.skipTest("the base of the reference tests")

    def prepare(self, host):
        """What the set's examples need before the first."""

    def documented(self, text):
        return Documented(text.replace(DOCUMENTED_PORT, str(self.instrument.tcp_port)))

    def same(self, line, documented, reply):
        """The reply is the documented one; an operating time may have run
        on since the instrument started."""
        if line.strip().upper() in OPERATING_MINUTES and re.fullmatch(r" [0-9]+", reply):
            return int(reply) <= (time.monotonic() - self.started) // 60 + 1
        form = CLOCK_FORMS.get(line.strip().upper())
        if form is not None:
            return re.fullmatch(form, reply) is not None
        return documented.same(reply)

    def test_every_example(self):
        examples = reference_examples()
        rows = [example for section in self.SECTIONS for example in examples[section]]
        self.assertGreater(len(rows), 10, "the reference's examples of %s" % (self.SECTIONS,))
        host = Host(self.instrument.tcp_port, SETS["native"])
        self.addCleanup(lambda: host.close())
        host.use(self.SET)
        self.prepare(host)
        self.assertEqual(host.errors(host.exchange()[1]), [], "errors before the first example")
        stream = None
        errors_read = time.time()
        for row, steps in rows:
            for step in steps:
                line = step.line.replace(DOCUMENTED_PORT, str(self.instrument.tcp_port))
                with self.subTest(row=row, line=line):
                    host.use(step.set or self.SET)
                    if step.later:
                        wait_until(lambda: [self.documented(step.reply).same(reply)
                                            for reply in host.exchange(line)[0]] == [True],
                                   what="%r to answer %r" % (line, step.reply))
                    if step.closes:
                        host.write(line)
                        wait_until(lambda: host.read_line() is None, what="the connection to close after " + line)
                        replies, identity = host.reconnect()
                    else:
                        replies, identity = host.exchange(line)
                    # What a stream sent before the line that stops it.
                    while stream and replies and stream.same(replies[0]):
                        replies.pop(0)
                    stream = None
                    # A reading a module answered late meanwhile (a loaded
                    # machine held its simulator back past the time-out) is
                    # that reading's true record, not the line's: left out
                    # when the module's transcript shows it. The queue is
                    # read whole each time, so its records came since.
                    since, errors_read = errors_read - 2.0, time.time()
                    errors = [error for error in host.errors(identity)
                              if not self.instrument.earned_silence(error, since)]
                    if step.reply is None:
                        self.assertEqual(replies, [], "no reply")
                    else:
                        documented = self.documented(step.reply)
                        if step.stream and not replies:
                            replies = [host.read_line()]
                        if not step.stream:
                            self.assertEqual(len(replies), 1, "one reply, not %r" % replies)
                        for reply in replies:
                            self.assertTrue(self.same(line, documented, reply), "%r is not %r" % (reply, step.reply))
                        if step.stream:
                            stream = documented
                    self.assertTrue(len(errors) == len(step.errors) and all(
                        self.documented(shown).same(error) for shown, error in zip(step.errors, errors)),
                        "the errors the line leaves: %r, not %r" % (errors, step.errors))
        # A set without an error query leaves its errors for the others.
        host.use("native")
        self.assertEqual(host.errors(host.exchange()[1]), [], "errors after the last example")


class NativeReference(ReferenceTest):
    SECTIONS = ("Native command set (`CMDSET ZENTAR`)", "Emulation dialect (lines holding `_TMQ7`)")

    def prepare(self, host):
        """The instrument takes the stick a second after it came: the data
        log is started until it runs (each start before leaves "no stick"
        in the error queue), and stopped again."""
        def logging():
            host.write("LOG_GRAPH_START")
            return [reply[1:] for reply in host.exchange("LOG_GRAPH?")[0]] == ["YES"]
        wait_until(logging, what="the data log on the stick")
        host.write("LOG_GRAPH_STOP")
        host.errors("E")


class ScpiReference(ReferenceTest):
    SECTIONS = ("SCPI (`CMDSET SCPI`)",)
    SET = "SCPI"


class PaceReference(ReferenceTest):
    SECTIONS = ("PACE emulation (`CMDSET PACE`, needs option SCPI_GE)",)
    SET = "PACE"


class DQuartzReference(ReferenceTest):
    SECTIONS = ("DQuartz (`CMDSET RWS`, needs option DQUARTZ)",)
    SET = "DQuartz"


if __name__ == "__main__":
    unittest.main()
