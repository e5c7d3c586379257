"""Every command set driven by unmodified host libraries.

A host talks to the running program the way lab software does: pyvisa with
its pure-Python back end on a TCPIP SOCKET resource, pyserial on the RS-232
line and on the USB device port, a GPIB controller behind the board
simulator, each with the write and read terminations of the command set.
Each set has one table of exchanges, run in order on each road of one
program (a row's setting holds for the rows after it; the table ends with
the settings it began with), and one raw-socket check of the exact bytes on
the wire; README.md's Python lines for the set run as a host would run
them. The expected replies are the instrument's documented replies, not
recordings of what it sent.
"""

import contextlib
import io
import re
import socket
import subprocess
import termios
import time
import unittest

import pyvisa

import readme_lines
from instrument import DEADLINE, DQUARTZ_OPTION, PACE_OPTION, Instrument, wait_until
from roads import GpibSession, PtyBridge, SerialSession

# The module on channel A: its identity (serial number 600111) and its
# reading, 12.3456 bar (modules report in bar); the instrument shows psi
# until a host changes the unit.
MODULE_A = ["ID=ZENTAR, DPM100, 600111, V3.10", "?=  12.34560 ,+0.00000"]
READING_BAR = 12.3456
PSI_TO_BAR = 0.0689475729
READING_PSI = READING_BAR / PSI_TO_BAR

IDENTITY = r"ZENTAR,KTR4700,[0-9A-Z]+,1\.29\.0"
# A number as the SCPI set writes it (numeric format 10, "%+14.7E").
FORMAT_10 = r"[+-][0-9]\.[0-9]{7}E[+-][0-9]{3}"
# A reading as the PACE emulation writes it (numeric format 13, "%8.7f" cut
# to nine characters).
FORMAT_13 = r"-?(?=[0-9.]{9}\Z)[0-9]+\.[0-9]+"


class Row:
    """One exchange: the line the host writes and what it reads back.

    reply None: the line is written and answers nothing (the next row's
    reply shows that nothing came before it). reply a str: the exact reply
    without the read termination. reply a Match: a pattern the whole reply
    matches, with an optional number (the pattern's group 1) near a value.
    """

    def __init__(self, line, reply=None):
        self.line = line
        self.reply = reply


class Match:
    def __init__(self, pattern, value=None, tolerance=1e-6):
        self.pattern = re.compile(pattern)
        self.value = value
        self.tolerance = tolerance

    def check(self, test, reply):
        found = self.pattern.fullmatch(reply)
        test.assertIsNotNone(found, "%r does not match %r" % (reply, self.pattern.pattern))
        if self.value is not None:
            test.assertAlmostEqual(float(found.group(1)), self.value,
                                   delta=self.tolerance * max(1.0, abs(self.value)))


class CommandSetTest(unittest.TestCase):
    """One program per command set; subclasses give the set's tables.

    The table runs on every road: over TCP with pyvisa, over the RS-232
    line and the USB device port with pyserial (their speed changed by
    command first) and from a GPIB controller behind the board simulator.
    """

    # The selection from the native set ("CMDSET name"), none for the native set.
    SELECT = None
    WRITE_TERMINATION = "\r\n"
    READ_TERMINATION = "\r\n"
    # On GPIB the parser's replies of this set end in LF alone; the remote
    # road's own (FAST_PATH) keep CR LF.
    GPIB_LF_ONLY = False
    FAST_PATH = ("*IDN?", "CMDSET?", "OPTIONS?")
    OPTIONS = ()
    TABLE = []
    # Raw bytes sent and the exact bytes (a pattern) read back.
    RAW = []
    # The speed the host selects for the serial lines before it opens them.
    SERIAL_BAUD = 19200
    # What README.md's two lines of the set print of the error a line the set
    # does not know leaves, and the query and reply of the empty error queue.
    README_ERROR = None
    EMPTY_QUEUE = None
    # Further names the lines set, and their values.
    README_VALUES = {}

    @classmethod
    def setUpClass(cls):
        cls.instrument = Instrument(modules={"A": MODULE_A}, options=cls.OPTIONS, gpib=True).start()
        cls.addClassCleanup(cls.stop)
        cls.visa = pyvisa.ResourceManager("@py")
        # In the native set: the speed of both serial lines (RS-232 and the
        # USB device port), then the set of every port (taken once the next
        # line is answered).
        with socket.create_connection(("127.0.0.1", cls.instrument.tcp_port), timeout=DEADLINE) as host:
            host.sendall(b"SBAUD %d\r\n" % cls.SERIAL_BAUD)
            if cls.SELECT:
                host.sendall(b"CMDSET " + cls.SELECT.encode() + b"\r\n")
            host.sendall(b"CMDSET?\r\n")
            read_line(host)

    @classmethod
    def stop(cls):
        if getattr(cls, "visa", None):
            cls.visa.close()
        status = cls.instrument.stop()
        if status != 0:
            raise AssertionError("the program ended with status %r" % status)

    def setUp(self):
        if type(self) is CommandSetTest:
            self.skipTest("the base of the command-set tests")

    def open(self):
        session = self.visa.open_resource("TCPIP0::127.0.0.1::%d::SOCKET" % self.instrument.tcp_port,
                                          write_termination=self.WRITE_TERMINATION,
                                          read_termination=self.READ_TERMINATION,
                                          encoding="latin-1", timeout=int(DEADLINE * 1000))
        self.addCleanup(session.close)
        return session

    def run_table(self, session, table):
        for number, row in enumerate(table):
            with self.subTest(row=number, line=row.line):
                if row.reply is None:
                    session.write(row.line)
                    continue
                reply = session.query(row.line)
                if isinstance(row.reply, Match):
                    row.reply.check(self, reply)
                else:
                    self.assertEqual(reply, row.reply)

    def test_tcp_exchanges(self):
        self.run_table(self.open(), self.TABLE)

    def test_readme_lines(self):
        """README.md's two lines of the set read channel A's reading as a
        number while an error waits, and take that error off the queue."""
        lines = readme_lines.set_lines()[self.SELECT or "ZENTAR"]
        session = self.open()
        session.write("FOO")
        printed = io.StringIO()
        scope = {"i": session}
        with contextlib.redirect_stdout(printed):
            exec(compile(lines, "README.md", "exec"), scope)
        self.assertAlmostEqual(scope["value"], READING_PSI, delta=1e-4 * READING_PSI)
        self.assertRegex(printed.getvalue(), self.README_ERROR)
        self.assertEqual(session.query(self.EMPTY_QUEUE[0]), self.EMPTY_QUEUE[1])
        for name, expected in self.README_VALUES.items():
            self.assertEqual(scope[name], expected)
        self.after_readme_lines(session)

    def after_readme_lines(self, session):
        """Puts back what the README's lines changed (one host at a time: on
        their session)."""

    def test_tcp_bytes_on_the_wire(self):
        with socket.create_connection(("127.0.0.1", self.instrument.tcp_port), timeout=DEADLINE) as host:
            for sent, expected in self.RAW:
                with self.subTest(sent=sent):
                    host.sendall(sent)
                    self.assertRegex(read_line(host), re.compile(expected, re.DOTALL))

    def run_serial_road(self, name):
        """The table over a serial line, once the program has set the line
        to the speed selected by command."""
        master, slave, _ = self.instrument.lines[name]
        speed = getattr(termios, "B%d" % self.SERIAL_BAUD)
        wait_until(lambda: termios.tcgetattr(slave)[5] == speed, what="the %s speed" % name)
        bridge = PtyBridge(master, slave)
        self.addCleanup(bridge.close)
        session = SerialSession(bridge, self.SERIAL_BAUD, self.WRITE_TERMINATION, self.READ_TERMINATION,
                                self.instrument.program.pid)
        self.addCleanup(session.close)
        self.run_table(session, self.TABLE)

    def test_rs232_exchanges(self):
        self.run_serial_road("RS232")

    def test_usb_device_port_exchanges(self):
        # The USB device port starts at 57600 baud; the serial speed command
        # sets it together with the RS-232 port.
        self.run_serial_road("USB")

    def test_gpib_exchanges(self):
        session = GpibSession(self.instrument.gpib_control)
        self.run_table(session, self.TABLE)
        for line, reply in session.replies:
            with self.subTest(line=line):
                fast = line.upper().startswith(self.FAST_PATH)
                if self.GPIB_LF_ONLY and not fast:
                    self.assertRegex(reply, rb"[^\r]\n\Z")
                else:
                    self.assertRegex(reply, rb"\r\n\Z")


def read_line(host):
    """Bytes up to and with the first LF, or what came before the deadline."""
    received = b""
    end = time.monotonic() + DEADLINE
    while not received.endswith(b"\n") and time.monotonic() < end:
        chunk = host.recv(1)
        if not chunk:
            break
        received += chunk
    return received


class NativeSet(CommandSetTest):
    """The native set: lines end in CR LF, replies begin with a blank (an "E"
    while errors are pending) and end in CR LF."""

    TABLE = [
        Row("*IDN?", Match(" " + IDENTITY)),
        Row("ID?", Match(" " + IDENTITY)),
        Row("CMDSET?", " ZENTAR"),
        # IEEE-488.2 common commands are accepted and do nothing.
        Row("*CLS"),
        Row("*OPC?"),
        Row("ERRORNO?", " NO ERROR OCCURRED"),
        Row("A?", Match(r" *([-+0-9.Ee]+)", READING_PSI, 1e-4)),
        Row("UNITS?", " PSI"),
        Row("UNITS BAR"),
        Row("UNITS?", " BAR"),
        Row("A?", Match(r" *([-+0-9.Ee]+)", READING_BAR, 1e-4)),
        # A refused unit changes nothing and leaves its error.
        Row("UNITS FOO"),
        Row("UNITS?", "EBAR"),
        Row("ERRORNO?", " E13-INVALID PRESSURE UNITS SELECTION"),
        Row("ERRORNO?", " NO ERROR OCCURRED"),
        Row("UNITS PSI"),
        Row("UNITS?", " PSI"),
        # An empty value is answered by an empty line, and the next query
        # by its own reply: a sequence without label or notes (every fresh
        # board's), an empty asset tag.
        Row("SEQSEL 3"),
        Row("SEQLABEL?", " "),
        Row("SEQNOTES?", " "),
        Row("SEQSEL?", " 3"),
        Row("SEQSEL 0"),
        Row("ASSET_TAG"),
        Row("ASSET_TAG?", " "),
        Row("ASSET_TAG 860417"),
        Row("ASSET_TAG?", " 860417"),
        Row("ERRORNO?", " NO ERROR OCCURRED"),
    ]
    README_ERROR = r"\A E45-TMQ500 COMMAND FORMAT ERROR\n\Z"
    EMPTY_QUEUE = ("ERRORNO?", " NO ERROR OCCURRED")
    RAW = [
        (b"*IDN?\r\n", rb"\A " + IDENTITY.encode() + rb"\r\n\Z"),
        (b"units?\r\n", rb"\A PSI\r\n\Z"),
        (b"FOO\r\nERRORNO?\r\n", rb"\A E45-TMQ500 COMMAND FORMAT ERROR\r\n\Z"),
    ]

    def test_host_habits(self):
        """A host that closes before reading, one that reconnects at once and
        two hosts one after the other are each answered, and the settings
        hold."""
        port = self.instrument.tcp_port
        with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE) as host:
            host.sendall(b"UNITS KPA\r\nUNITS?\r\n")
        with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE) as host:
            host.sendall(b"UNITS?\r\n")
            self.assertEqual(read_line(host), b" KPA\r\n")
        for unit in ("BAR", "PSI"):
            session = self.open()
            session.write("UNITS " + unit)
            self.assertEqual(session.query("UNITS?"), " " + unit)
            session.close()
        self.assertEqual(self.open().query("ERRORNO?"), " NO ERROR OCCURRED")

    def test_readme_one_line_example(self):
        """README.md's one-line example, on this instrument's port and with
        the tests' time-out, prints the identity."""
        line = readme_lines.one_line_example()
        self.assertIn("::49405::", line)
        self.assertRegex(line, r"timeout=[0-9]+")
        line = line.replace("::49405::", "::%d::" % self.instrument.tcp_port)
        line = re.sub(r"timeout=[0-9]+", "timeout=%d" % int(DEADLINE * 1000), line)
        run = subprocess.run(["/bin/sh", "-c", line], capture_output=True, text=True, timeout=DEADLINE + 30)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, r"\A " + IDENTITY + r"\n\Z")


class ScpiSet(CommandSetTest):
    """The SCPI set: lines end in LF; replies from the parser carry no
    leading blank and end in CR LF on TCP (LF alone on GPIB); the remote
    road's own replies (*IDN?, CMDSET?) begin with a blank."""

    SELECT = "SCPI"
    WRITE_TERMINATION = "\n"
    GPIB_LF_ONLY = True
    TABLE = [
        Row("*IDN?", Match(" " + IDENTITY)),
        Row(":*IDN?", Match(IDENTITY)),
        Row("CMDSET?", " SCPI TOVO"),
        Row("*CLS"),
        Row("*OPC?"),
        Row("*RST"),
        Row("SYST:ERR?", '0,"No Error"'),
        Row("MEAS:PRES?", Match("(" + FORMAT_10 + ")", READING_PSI, 1e-6)),
        Row("UNIT?", '"psi"'),
        Row("UNIT:PRES BAR"),
        Row("UNIT:PRES?", '"bar"'),
        Row("UNIT:INDEX?", "0"),
        Row("MEAS:PRES?", Match("(" + FORMAT_10 + ")", READING_BAR, 1e-6)),
        # A refused unit index changes nothing and leaves its error.
        Row("UNIT:INDEX 43"),
        Row("UNIT?", '"bar"'),
        Row("SYST:ERR?", '-114,"Parameter Out Of Range"'),
        Row("SYST:ERR:NEXT?", '0,"No Error"'),
        # A line that fails is a syntax error.
        Row("MEAS:PRES?;TEMP?"),
        Row("SYSTEM:ERROR?", '-102,"Syntax Error"'),
        Row("UNIT:INDEX 3"),
        Row("UNIT?", '"psi"'),
        Row("SYST:ERR?", '0,"No Error"'),
    ]
    README_ERROR = r'\A-102,"Syntax Error"\n\Z'
    EMPTY_QUEUE = ("SYST:ERR?", '0,"No Error"')
    RAW = [
        (b"*IDN?\n", rb"\A " + IDENTITY.encode() + rb"\r\n\Z"),
        (b"UNIT:NAME 3\n", rb'\A"psi"\r\n\Z'),
        (b"UNIT:FACT 4\n", rb"\A\+1\.0132500E\+000\r\n\Z"),
        (b"syst:err?\n", rb'\A0,"No Error"\r\n\Z'),
    ]


class PaceSet(CommandSetTest):
    """The PACE-emulation set: lines end in LF; a query's reply carries the
    command's short-form header (from the command tree, whatever form the
    host wrote) and is upper-cased; replies end in CR LF on every road.
    Setting commands answer nothing."""

    SELECT = "PACE"
    OPTIONS = (PACE_OPTION,)
    WRITE_TERMINATION = "\n"
    TABLE = [
        Row("*IDN?", Match("\\*IDN " + IDENTITY)),
        Row("CMDSET?", "CMDSET SCPI GE"),
        Row("SYST:ERR?", ":SYST:ERR 0, NO ERROR"),
        Row("STAT:QUES?", ":STAT:QUES:EVEN 0"),
        Row("SENSE:PRESSURE?", Match(":SENS:PRES (" + FORMAT_13 + ")", READING_PSI, 1e-6)),
        Row(":SENS1:PRES?", Match(":SENS:PRES (" + FORMAT_13 + ")", READING_PSI, 1e-6)),
        Row("UNIT?", ":UNIT:PRES PSI"),
        Row("UNIT:PRES BAR"),
        Row("SYST:ERR?", ":SYST:ERR 0, NO ERROR"),
        Row("UNIT:PRES?", ":UNIT:PRES BAR"),
        Row("SENS:PRES?", Match(":SENS:PRES (" + FORMAT_13 + ")", READING_BAR, 1e-6)),
        # A refused unit changes nothing and leaves its error.
        Row("UNIT:PRES FOO"),
        Row("SYST:ERR?", ':SYST:ERR -114,"PARAMETER OUT OF RANGE"'),
        Row("SYST:ERR?", ":SYST:ERR 0, NO ERROR"),
        Row("UNIT?", ":UNIT:PRES BAR"),
        # No module on channel B.
        Row("SENS2:PRES?"),
        Row("SYST:ERR?", ':SYST:ERR 601,"MODULE NOT AVAILABLE"'),
        Row("UNIT:PRES PSI"),
        Row("SYST:ERR?", ":SYST:ERR 0, NO ERROR"),
        Row("UNIT?", ":UNIT:PRES PSI"),
    ]
    README_ERROR = r'\A:SYST:ERR -102,"SYNTAX ERROR"\n\Z'
    EMPTY_QUEUE = (":SYST:ERR?", ":SYST:ERR 0, NO ERROR")
    # A unit name's degree sign, byte 0xB0, read as Latin-1.
    README_VALUES = {"unit": "IN HG 60\u00b0F"}
    RAW = [
        (b"*IDN?\n", rb"\A\*IDN " + IDENTITY.encode() + rb"\r\n\Z"),
        (b"syst:err?\n", rb"\A:SYST:ERR 0, NO ERROR\r\n\Z"),
    ]


class DQuartzSet(CommandSetTest):
    """The DQuartz set (its option installed): addressed lines end in CR LF;
    replies carry the address prefix, no blanks, and end in CR LF. It has no
    error query: a refused number changes nothing, is answered with the
    current setting and leaves a parameter error, which the native set's
    query reads; a letter the set does not know is only answered."""

    SELECT = "RWS"
    OPTIONS = (DQUARTZ_OPTION,)
    TABLE = [
        Row("CMDSET?", " RWS6400"),
        Row("*IDN?", Match(" " + IDENTITY)),
        Row("*0100SN", "*0001SN=600111"),
        Row("*0100P3", Match(r"\*0001([-+0-9.Ee]+)", READING_PSI, 1e-4)),
        Row("*0100UN", "*0001UN=1"),
        Row("*0100UN=3", "*0001UN=3"),
        Row("UN", "*0001UN=3"),
        Row("*0100P3", Match(r"\*0001([-+0-9.Ee]+)", READING_BAR, 1e-4)),
        Row("*0100UN=9", "*0001UN=3"),
        Row("*9900PT=E", "*9900PT=E"),
        Row("*9900PT=X", "*9900PT=E"),
        Row("*9900PT=N", "*9900PT=N"),
        Row("*0100UN=1", "*0001UN=1"),
        Row("CMDSET 1"),
        Row("ERRORNO?", " PARAMETER ERROR: *0100UN=9"),
        Row("ERRORNO?", " NO ERROR OCCURRED"),
        Row("CMDSET RWS"),
        Row("CMDSET?", " RWS6400"),
    ]
    # The lines leave the port in the native set, whose query sees the queue.
    README_ERROR = r"\A E45-TMQ500 COMMAND FORMAT ERROR\n\Z"
    EMPTY_QUEUE = ("ERRORNO?", " NO ERROR OCCURRED")
    RAW = [
        (b"*0100UN\r\n", rb"\A\*0001UN=1\r\n\Z"),
        (b"*9900PT\r\n", rb"\A\*9900PT=N\r\n\Z"),
    ]

    def after_readme_lines(self, session):
        session.write("CMDSET RWS")
        self.assertEqual(session.query("CMDSET?"), " RWS6400")


if __name__ == "__main__":
    unittest.main()
