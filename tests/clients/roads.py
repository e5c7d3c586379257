"""The serial and GPIB roads to the instrument, as sessions with pyvisa's
write() and query(), so that one table of exchanges runs on every road.
"""

import array
import fcntl
import os
import select
import termios
import threading

import serial

from instrument import DEADLINE, control, wait_until


def unread(fd):
    """Bytes waiting to be read on a terminal descriptor."""
    count = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return count[0]


def asleep(pid):
    """The process's main thread is blocked (in a wait or a slow call)."""
    with open("/proc/%d/stat" % pid) as stat:
        state = stat.read().rpartition(")")[2].split()[0]
    return state in ("S", "D")


class PtyBridge:
    """A second pseudo-terminal joined to the master of a program's line.

    The program holds the slave of its line (line_slave is a descriptor of
    it kept by the test); pyserial opens the slave of this one (port), as it
    opens any serial device; a thread copies the bytes between the two
    masters.
    """

    def __init__(self, line_master, line_slave):
        self.line = line_master
        self.line_slave = line_slave
        self.master, self.slave = os.openpty()
        self.port = os.ttyname(self.slave)
        self.stop_read, self.stop_write = os.pipe()
        self.lock = threading.Lock()
        self.to_program = 0
        self.thread = threading.Thread(target=self._copy, daemon=True)
        self.thread.start()

    def taken(self, sent):
        """The program has read all of the sent bytes the host wrote.

        Bytes written to a pty master reach the slave through the kernel's
        flip buffer, later; a poll of the slave moves them over first, so
        bytes on their way do not count as read.
        """
        with self.lock:
            if self.to_program < sent:
                return False
            select.select([self.line_slave], [], [], 0)
            return unread(self.line_slave) == 0

    def _copy(self):
        peer = {self.line: self.master, self.master: self.line}
        while True:
            ready, _, _ = select.select([self.line, self.master, self.stop_read], [], [])
            if self.stop_read in ready:
                return
            for fd in ready:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    continue
                if data:
                    with self.lock:
                        os.write(peer[fd], data)
                        if fd == self.master:
                            self.to_program += len(data)

    def close(self):
        os.write(self.stop_write, b"x")
        self.thread.join()
        for fd in (self.master, self.slave, self.stop_read, self.stop_write):
            os.close(fd)


class SerialSession:
    """pyserial on the bridge to a program's serial line, with the set's
    terminations.

    The port takes whatever has arrived by the end of a pass as one line, so
    a second line right behind the first would go with it; a serial line
    spaces them by its character time. The session waits instead until the
    program has read a written line and then has gone on past it: its one
    thread seen asleep (the pass's end, or a wait of the line's own work),
    which it never is between reading a line and taking it. On a loaded
    machine that stretch of a pass may take long, so bytes read are not
    enough.
    """

    def __init__(self, bridge, baud, write_termination, read_termination, program_pid):
        self.bridge = bridge
        self.program_pid = program_pid
        self.serial = serial.Serial(bridge.port, baudrate=baud, timeout=DEADLINE)
        self.write_termination = write_termination.encode()
        self.read_termination = read_termination.encode()
        self.sent = 0

    def write(self, line):
        data = line.encode() + self.write_termination
        self.serial.write(data)
        self.sent += len(data)
        wait_until(lambda: self.bridge.taken(self.sent), what="the program to read " + line)
        wait_until(lambda: asleep(self.program_pid), what="the program to take " + line)

    def query(self, line):
        self.write(line)
        reply = self.serial.read_until(self.read_termination)
        if not reply.endswith(self.read_termination):
            raise AssertionError("no reply to %r within the deadline (%r came)" % (line, reply))
        return reply[:-len(self.read_termination)].decode()

    def close(self):
        self.serial.close()


def unescape(text):
    """A control-socket text (escapes \\r, \\n, \\\\, \\xNN) as bytes."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            code = text[i + 1]
            if code == "x":
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"r": b"\r", "n": b"\n", "\\": b"\\"}[code]
            i += 2
            continue
        out += text[i].encode()
        i += 1
    return bytes(out)


def escape(data):
    return "".join({"\r": "\\r", "\n": "\\n", "\\": "\\\\"}.get(c, c) for c in data)


class GpibSession:
    """A GPIB controller behind the board simulator (tools/gpib-sim).

    A line waits on the board until the program has read it. For a query
    the controller then says it is ready to listen and takes the text the
    program writes. replies holds the bytes of every reply, terminations
    included; query() returns them without the terminations.
    """

    MAV = 0x10

    def __init__(self, control_path):
        self.control = control_path
        self.delivered = int(self._ok("delivered"))
        self.replies = []

    def _ok(self, command):
        answer = control(self.control, command)
        if not answer.startswith("OK"):
            raise AssertionError("gpib-sim %r: %s" % (command, answer))
        return answer[3:]

    def write(self, line):
        self._ok("line " + escape(line + "\n"))
        wait_until(lambda: not int(self._ok("status"), 16) & self.MAV, what="the program to read " + line)

    def query(self, line):
        self.write(line)
        self._ok("output-ready on")
        wait_until(lambda: int(self._ok("delivered")) > self.delivered, what="the reply to " + line)
        reply = unescape(self._ok("delivered %d" % self.delivered))
        self.delivered += 1
        self.replies.append((line, reply))
        return reply.decode().rstrip("\r\n")
