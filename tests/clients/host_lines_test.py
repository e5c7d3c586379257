"""The serial roads as ./run opens them (tools/host-lines, on a board of its
own): README.md's pyvisa line on the RS-232 line, pasted into a shell from
a repository folder, asks the instrument for its identity; what a host
program left unread goes when it closes the device. (RunRoads pastes the
lines ./run prints.)
"""

import os
import select
import subprocess
import tempfile
import unittest

import serial

import readme_lines
from instrument import DEADLINE, HOST_DEVICES, Instrument, wait_until
from roads import unread

IDENTITY = r"\A[ E]ZENTAR,KTR4700,[0-9A-Z]+,1\.29\.0\r?\n?\Z"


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
                wait_until(lambda: host.in_waiting == len(b" PSI\r\n"), what="the unit")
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
