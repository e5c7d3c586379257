"""The serial roads ./run opens, as its user meets them.

./run joins the RS-232 line and the USB device port to serial devices in
the sandbox (tools/host-lines) and prints a shell line for each; README.md
gives pyvisa's serial resource on the RS-232 line. Each is pasted into a
shell as written, on a board whose lines host-lines joins as ./run does,
and must print the instrument's identity. What a host program left unread
goes when it closes the device.
"""

import os
import re
import select
import subprocess
import tempfile
import time
import unittest

import serial

import readme_lines
from instrument import DEADLINE, HOST_DEVICES, SOURCE_DIR, Instrument, wait_until
from roads import unread

IDENTITY = r"\A[ E]ZENTAR,KTR4700,[0-9A-Z]+,1\.29\.0\r?\n?\Z"


def printed_lines():
    """./run's banner lines of the serial roads: the RS-232 line's device
    and shell line, and the USB device port's device ($sandbox as written)."""
    banner = open(os.path.join(SOURCE_DIR, "run"), encoding="utf-8").read()
    rs232 = re.search(r"^  RS-232 +(\S+), .*\n +(/usr/bin/python3 -c '.*')$", banner, re.MULTILINE)
    usb = re.search(r"^  USB port +(\S+), .*likewise$", banner, re.MULTILINE)
    if not rs232 or not usb:
        raise AssertionError("./run prints no serial roads")
    return rs232.group(1), rs232.group(2), usb.group(1)


class HostLines(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.instrument = Instrument(host_lines=True).start()
        cls.addClassCleanup(cls.instrument.stop)

    def paste(self, line, cwd=None):
        """The shell line run as a user pastes it; what it printed."""
        done = subprocess.run(["/bin/bash", "-c", line], cwd=cwd, capture_output=True, timeout=DEADLINE,
                              stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        return done.stdout.decode("latin-1")

    def test_the_lines_run_prints_reach_the_instrument_on_both_roads(self):
        rs232, line, usb = printed_lines()
        sandbox = lambda text: text.replace("$sandbox", self.instrument.root)
        self.assertEqual(sandbox(rs232), self.instrument.path(HOST_DEVICES["RS232"]))
        self.assertEqual(sandbox(usb), self.instrument.path(HOST_DEVICES["USB"]))
        for device in (rs232, usb):
            with self.subTest(device=device):
                self.assertRegex(self.paste(sandbox(line.replace(rs232, device))), IDENTITY)

    def test_readme_pyvisa_serial_line_reaches_the_instrument(self):
        # The repository folder as the line expects it: one whose .sandbox
        # is the board.
        with tempfile.TemporaryDirectory() as checkout:
            os.symlink(self.instrument.root, os.path.join(checkout, ".sandbox"))
            self.assertRegex(self.paste(readme_lines.serial_line_example(), cwd=checkout), IDENTITY)

    def test_a_host_program_finds_nothing_the_one_before_it_left_unread(self):
        device = self.instrument.path(HOST_DEVICES["RS232"])
        for _ in range(2):
            with serial.Serial(device, timeout=DEADLINE) as host:
                host.write(b"UNITS?\r\n")
                end = time.monotonic() + DEADLINE
                while host.in_waiting < len(b" PSI\r\n") and time.monotonic() < end:
                    time.sleep(0.01)
                self.assertEqual(host.in_waiting, len(b" PSI\r\n"))
            # A program that opens the device as a file and leaves its
            # settings as they are (pyserial, and a change of the settings
            # that waits for the input, empty the input): the reply left
            # unread goes once host-lines has seen the close.
            fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
            try:
                wait_until(lambda: unread(fd) == 0, what="the reply left unread to go")
                os.write(fd, b"*IDN?\r\n")
                reply = b""
                while not reply.endswith(b"\n") and select.select([fd], [], [], DEADLINE)[0]:
                    reply += os.read(fd, 1)
            finally:
                os.close(fd)
            self.assertRegex(reply.decode("latin-1"), IDENTITY)

if __name__ == "__main__":
    unittest.main()
