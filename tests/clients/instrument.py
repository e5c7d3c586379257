"""The instrument on a sandbox board, as the host-client tests meet it.

Makes a sandbox with tools/sandbox/make-sandbox, starts the simulated
sensor modules (tools/module-sim) and the program in it, and ends them
again. The build folder and the source folder come from the environment
(KTR_BINARY_DIR, KTR_SOURCE_DIR), which ctest sets.
"""

import os
import re
import socket
import subprocess
import tempfile
import time

SOURCE_DIR = os.environ.get("KTR_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY_DIR = os.environ.get("KTR_BINARY_DIR", os.path.join(SOURCE_DIR, "build", "debug-asan"))

# Generous: the program under the sanitizers is slow on a loaded machine.
# KTR_CLIENT_DEADLINE shortens the wait for replies when a table is being
# written; start-up always has the full minute.
START_DEADLINE = 60.0
DEADLINE = float(os.environ.get("KTR_CLIENT_DEADLINE", START_DEADLINE))

# The option of the DQuartz command set in the option file.
DQUARTZ_OPTION = 55
PACE_OPTION = 63
OPTION_COUNT = 66

# The board devices of the sensor channels' links.
CHANNEL_DEVICES = {"A": "/dev/ttyUSB1", "B": "/dev/ttyUSB0", "C": "/dev/ttyUSB2", "BARO": "/dev/ttyUSB4"}
# The board devices of the serial remote ports: RS-232 and the USB device port.
REMOTE_DEVICES = {"RS232": "/dev/ttyUSB3", "USB": "/dev/ttyO0"}
# Where tools/host-lines joins them to a host program's serial devices.
HOST_DEVICES = {"RS232": "/host/rs232", "USB": "/host/usb"}


def wait_until(condition, deadline=DEADLINE, what="the condition"):
    """Polls condition until it holds; AssertionError when the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        if condition():
            return
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


def kept_loopback_port():
    """A loopback port nobody listens on, and the socket that keeps it:
    bound with address reuse and not listening, so that no other test
    running meanwhile is given it while the program starts, and the
    program, which binds its server with address reuse, takes it. Close
    the socket once the program has ended."""
    keeper = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    keeper.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    keeper.bind(("127.0.0.1", 0))
    return keeper.getsockname()[1], keeper


def control(path, command):
    """One command on a simulator's control socket; its answer line."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as link:
        link.settimeout(10)
        link.connect(path)
        link.sendall(command.encode() + b"\n")
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = link.recv(4096)
            if not chunk:
                break
            answer += chunk
        return answer.decode().rstrip("\r\n")


class Instrument:
    """The program on a fresh sandbox board with simulated modules.

    modules maps a channel ("A", "B", "C", "BARO") to the module-sim
    --value settings of its module, module_args to further module-sim
    arguments (["--family", "keyword"], ["--model", "barometer"]); options
    lists option numbers to install; with stick the USB stick is inserted,
    with program the program is copied onto the board, where the board
    keeps it. The program's TCP server listens on a free loopback port
    (tcp_port); the serial remote ports are pseudo-terminals (lines), or
    with host_lines joined by tools/host-lines to ROOT/host/rs232 and
    ROOT/host/usb, as ./run joins them; with gpib the board simulator plays
    the GPIB board (control socket gpib_control). Use as a context manager,
    or call start() and stop().
    """

    def __init__(self, modules=None, options=(), gpib=False, module_args=None, stick=False, program=False,
                 host_lines=False):
        self.modules = modules or {}
        self.module_args = module_args or {}
        self.options = options
        self.gpib = gpib
        self.stick = stick
        self.program_copy = program
        self.host_lines = host_lines
        self.root = None
        self.tcp_port = None
        self.program = None
        self.sims = []
        # Pseudo-terminals of the serial remote ports: name -> (master fd,
        # slave fd, slave path). The program opens the slave at the board
        # device; a host plays the master; the slave kept open here keeps
        # the line alive across the program's reopens.
        self.lines = {}
        self.port_keeper = None

    def path(self, board_path):
        return self.root + board_path

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        self.root = tempfile.mkdtemp(prefix="ktr-clients.")
        self._run([os.path.join(SOURCE_DIR, "tools/sandbox/make-sandbox"), self.root,
                   "--png-tool", self.tool("fb-png"), "--fonts", os.path.join(BINARY_DIR, "fonts")]
                  + (["--stick"] if self.stick else [])
                  + (["--program", os.path.join(BINARY_DIR, "ktr4700ii")] if self.program_copy else []))
        self.tcp_port, self.port_keeper = kept_loopback_port()
        self._write("/media/sdcard1/nvmem/.ifconfig",
                    "IPADDR=10.0.0.20\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\n"
                    "PORT=%d\nDHCP=no\n" % self.tcp_port)
        if self.options:
            flags = ["0"] * OPTION_COUNT
            for option in self.options:
                flags[option] = "1"
            self._write("/media/sdcard1/nvmem/.options", "".join(flags))
        if self.host_lines:
            self.sims.append(subprocess.Popen([self.tool("host-lines")], env=self.environment(),
                                              stdin=subprocess.DEVNULL))
            links = [self.path(device) for device in list(REMOTE_DEVICES.values()) + list(HOST_DEVICES.values())]
            wait_until(lambda: all(os.path.islink(link) for link in links), START_DEADLINE, "the host lines")
        else:
            for name, device in REMOTE_DEVICES.items():
                master, slave = os.openpty()
                self.lines[name] = (master, slave, os.ttyname(slave))
                os.symlink(os.ttyname(slave), self.path(device))
        for channel in sorted(set(self.modules) | set(self.module_args)):
            self._start_module(channel, self.modules.get(channel, []))
        if self.gpib:
            self._start_sim([self.tool("gpib-sim"), "--device", "/dev/ttyO2", "--control", self.gpib_control,
                             "--transcript", self.path("/gpib.log")], self.gpib_control, "the GPIB board")
        self._start_program()

    def stop(self):
        """Ends the program with the console key (its status is returned),
        the simulators by their pids, and removes the sandbox."""
        status = None
        if self.program:
            try:
                self.program.stdin.write(b"q")
                self.program.stdin.flush()
                self.program.stdin.close()
                status = self.program.wait(START_DEADLINE)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.program.kill()
                self.program.wait()
            self.program = None
        for sim in self.sims:
            sim.terminate()
            sim.wait()
        self.sims = []
        for master, slave, _ in self.lines.values():
            os.close(master)
            os.close(slave)
        self.lines = {}
        if self.port_keeper:
            self.port_keeper.close()
            self.port_keeper = None
        if self.root:
            subprocess.run([os.path.join(SOURCE_DIR, "tools/sandbox/make-sandbox"), "--remove", self.root],
                           check=False)
            self.root = None
        return status

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def output(self):
        with open(self.path("/tmp/output.txt"), errors="replace") as text:
            return text.read()

    @staticmethod
    def tool(name):
        return os.path.join(BINARY_DIR, "tools", name, name)

    def environment(self):
        env = dict(os.environ)
        env["KTR_ROOT"] = self.root
        env["PATH"] = self.root + "/bin:" + env.get("PATH", "")
        return env

    def _write(self, board_path, text):
        with open(self.path(board_path), "w") as out:
            out.write(text)

    def _read(self, board_path):
        with open(self.path(board_path)) as text:
            return text.read()

    def _run(self, argv):
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

    def _transcript_facts(self, channel, since, asked):
        """Of the module's transcript: whether the module answered late
        since the time given (answered_late_since), and whether it was sent
        a frame at or after the time asked (both seconds since the epoch,
        its transcript's clock)."""
        owed = late = heard = False
        try:
            with open(self.path("/module-%s.log" % channel), errors="replace") as transcript:
                for line in transcript:
                    stamp, _, record = line.rstrip("\n").partition(" ")
                    try:
                        seconds = float(stamp)
                    except ValueError:
                        continue
                    heard = heard or (seconds >= asked and record.startswith("RX "))
                    if seconds < since or late:
                        continue
                    if record.startswith("RX ") and owed:
                        late = True
                    elif record.startswith("TX "):
                        owed = False
                    elif record in ("NOTE query ", "NOTE query PRESS"):
                        owed = True
        except OSError:
            pass
        return late, heard

    def answered_late_since(self, channel, since):
        """Whether the module of the channel, since the time given (seconds
        since the epoch, its transcript's clock), was sent a frame while it
        still owed the reply to a reading request: the instrument sends
        nothing more to a module before its reply or the request's
        time-out, so the module answered late (a loaded machine held the
        simulator back). A module that answers in time never does."""
        return self._transcript_facts(channel, since, float("inf"))[0]

    def earned_silence(self, error, since, deadline=10.0):
        """Whether the error is a silence record of A's or B's module
        ("CHANNEL B MODULE NOT ANSWERING", in any set's letters) that the
        module earned since the time given: it answered late
        (answered_late_since). The transcript is waited for until the
        module is sent its next frame (the instrument's next request shows
        whether the reply was still owed), or for a while, as a simulator
        held back catches up later. The silence record of a module that
        answered in time is not earned."""
        found = re.search(r"channel ([ab]) module not answering", error.lower())
        if not found:
            return False
        channel = found.group(1).upper()
        asked = time.time()
        end = time.monotonic() + deadline
        while True:
            late, heard = self._transcript_facts(channel, since, asked)
            if late:
                return True
            if heard or time.monotonic() > end:
                # A frame that came with the one the wait ended on is read too.
                return self.answered_late_since(channel, since)
            time.sleep(0.05)

    @property
    def gpib_control(self):
        return self.path("/gpib.ctl")

    def _start_module(self, channel, values):
        ctl = self.path("/module-%s.ctl" % channel)
        argv = [self.tool("module-sim"), "--device", CHANNEL_DEVICES[channel], "--family", "addressed",
                "--control", ctl, "--transcript", self.path("/module-%s.log" % channel)]
        for value in values:
            argv += ["--value", value]
        argv += self.module_args.get(channel, [])
        self._start_sim(argv, ctl, "the module of channel " + channel)

    def _start_sim(self, argv, ctl, what):
        """Starts a simulator and waits until its control socket answers."""
        self.sims.append(subprocess.Popen(argv, env=self.environment(), stdin=subprocess.DEVNULL))

        def answers():
            try:
                return control(ctl, "ping") == "OK"
            except OSError:
                return False
        wait_until(answers, START_DEADLINE, what)

    def _start_program(self):
        with open(self.path("/tmp/output.txt"), "wb") as out:
            self.program = subprocess.Popen([os.path.join(BINARY_DIR, "ktr4700ii")], cwd=self.path("/zentar"),
                                            env=self.environment(), stdin=subprocess.PIPE, stdout=out,
                                            stderr=subprocess.STDOUT)
        # The main loop runs (and the server listens) once a remote-view
        # touch has been taken.
        self._write("/dev/http_xy", "1,1\n")
        wait_until(lambda: self._read("/dev/http_xy") == "\n" or self.program.poll() is not None,
                   START_DEADLINE, "the program's main loop")
        if self.program.poll() is not None:
            raise AssertionError("the program ended at start-up:\n" + self.output())
