"""A private desktop for the end-to-end tests of `cadenzo`: an X display (the one in DISPLAY, else an
Xvfb of its own), a PulseAudio server with a null sink, a session bus, and a program folder and
runtime folder of its own; the program started in it, found on the screen, clicked and watched
through its pixels and its media controls on the bus.

Paths come from the environment that ctest sets: CADENZO_PATH (the program), CADENZO_CLI_PATH,
CADENZO_SOURCE_DIR (the source tree).
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from skin_places import SkinPlaces
from x11_screen import Screen

SOURCE = os.environ.get("CADENZO_SOURCE_DIR") or os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROGRAM = os.environ.get("CADENZO_PATH", os.path.join(SOURCE, "build", "release", "src", "ui", "cadenzo"))
CLI = os.environ.get("CADENZO_CLI_PATH", os.path.join(SOURCE, "build", "release", "src", "cli", "cadenzo-cli"))
BUS_NAME = "org.mpris.MediaPlayer2.cadenzo"
# Aims are printed; a check fails only past aim * SLACK, so that a loaded machine does not fail them.
SLACK = float(os.environ.get("CADENZO_E2E_SLACK", "5"))


def report(text):
    print("e2e: " + text, flush=True)


def wait_for(condition, timeout, step=0.02):
    """Polls condition() until it gives something true; returns that, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(step)


def make_tone(path, seconds):
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", str(seconds), "pluck", "C4",
                    "sine", "330", "gain", "-9"], check=True, stderr=subprocess.DEVNULL)
    return path


class Desktop:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="cadenzo-e2e-")
        self._children = []  # (name, Popen), stopped last first
        self.env = dict(os.environ)
        for name in ("CADENZO_AUDIO", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER"):
            self.env.pop(name, None)
        self.home = self.folder("home")
        self.runtime = self.folder("run")
        self.env.update(CADENZO_HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        self.env.setdefault("QT_QPA_PLATFORM", "xcb")
        self.scale = float(self.env.get("QT_SCALE_FACTOR", "1") or 1)
        try:
            self._start_display()
            self._start_sound()
            self._start_bus()
        except BaseException:
            self.close()
            raise
        self.places = SkinPlaces(CLI, os.path.join(SOURCE, "data", "skins", "base"))

    def folder(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _spawn(self, name, words, **kw):
        proc = subprocess.Popen(words, env=self.env, **kw)
        self._children.append((name, proc))
        return proc

    def _start_display(self):
        if not self.env.get("DISPLAY"):
            number = 150
            while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                number += 1
            self._spawn("Xvfb", ["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-br", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.env["DISPLAY"] = ":%d" % number
        self.screen = wait_for(lambda: self._open_screen(), 10, 0.1)
        if not self.screen:
            raise RuntimeError("no X display at %s" % self.env["DISPLAY"])

    def _open_screen(self):
        try:
            return Screen(self.env["DISPLAY"])
        except RuntimeError:
            return None

    def _start_sound(self):
        """A PulseAudio server of the test's own with a null sink, which ALSA's "default" reaches through
        its pulse plugin; without pulseaudio, the program plays into its null output paced by the clock."""
        self.sound = None
        if not shutil.which("pulseaudio"):
            report("pulseaudio is not installed: the program plays into its null output")
            self.env["CADENZO_AUDIO"] = "null:1"
            return
        pulse_home = self.folder("pulse")
        socket_path = os.path.join(pulse_home, "native")
        env = dict(self.env, HOME=pulse_home, XDG_RUNTIME_DIR=pulse_home, XDG_CONFIG_HOME=pulse_home)
        log = os.path.join(pulse_home, "log")
        with open(log, "w") as err:
            proc = subprocess.Popen(
                ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "--log-target=stderr",
                 "--load=module-null-sink sink_name=cadenzo_e2e",
                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_path],
                env=env, stdout=subprocess.DEVNULL, stderr=err)
        self._children.append(("pulseaudio", proc))
        self.env["PULSE_SERVER"] = "unix:" + socket_path
        if not wait_for(lambda: self.pactl("info") is not None, 10, 0.1):
            with open(log) as f:
                raise RuntimeError("pulseaudio did not start; its log:\n" + f.read())
        self.sound = "PulseAudio null sink"

    def pactl(self, *words):
        done = subprocess.run(["pactl", *words], env=self.env, capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else None

    def _start_bus(self):
        proc = self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = proc.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def close(self):
        for name, proc in reversed(self._children):
            if proc.stdout:
                proc.stdout.close()
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self._children.clear()
        if getattr(self, "_stalled", None):
            self._stalled.close()
        if getattr(self, "screen", None):
            self.screen.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    # ---- the program's settings and outside helpers ---------------------------------------------
    def cli(self, *words):
        done = subprocess.run([CLI, *words], env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("cadenzo-cli %s: %s%s" % (" ".join(words), done.stdout, done.stderr))
        return done.stdout

    def set_int(self, section, key, value):
        self.cli("config", "set", section, key, str(value), "--int")

    def set_text(self, section, key, value):
        self.cli("config", "set", section, key, value)

    def lyrics_server(self, *options):
        """tests/servers/lyrics_server.py on a free loopback port; returns the port."""
        script = os.path.join(SOURCE, "tests", "servers", "lyrics_server.py")
        proc = self._spawn("lyrics server", [sys.executable, script, *options], stdout=subprocess.PIPE, text=True)
        port = proc.stdout.readline().strip()
        if not port.isdigit():
            raise RuntimeError("the lyrics server printed no port")
        return int(port)

    def stalled_server(self):
        """A loopback port whose connections the kernel accepts and nobody ever answers."""
        self._stalled = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._stalled.bind(("127.0.0.1", 0))
        self._stalled.listen(64)
        return self._stalled.getsockname()[1]

    def song(self, name, seconds):
        return make_tone(os.path.join(self.folder("music"), name), seconds)

    # ---- the program ----------------------------------------------------------------------------
    def start(self, *args):
        return Player(self, list(args))

    def run_program(self, *args, timeout=30):
        """A start that is expected to end by itself (a later start handing over its arguments)."""
        t0 = time.monotonic()
        done = subprocess.run([PROGRAM, *args], env=self.env, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout + done.stderr, time.monotonic() - t0


class Player:
    def __init__(self, desktop, args):
        self.desktop = desktop
        self.env = desktop.env
        self.window = None
        self.home = desktop.env["CADENZO_HOME"]
        n = len([c for c in desktop._children if c[0] == "cadenzo"])
        self._output = os.path.join(desktop.dir, "cadenzo-%d.out" % n)
        self.started = time.monotonic()
        with open(self._output, "w") as out:
            self.proc = desktop._spawn("cadenzo", [PROGRAM, *args], stdout=out, stderr=subprocess.STDOUT)

    # ---- the window -----------------------------------------------------------------------------
    def wait_window(self, timeout):
        """Seconds from the start until the main window is mapped, or None."""
        found = wait_for(self._find_window, timeout)
        if not found:
            return None
        self.window = found
        return time.monotonic() - self.started

    def _find_window(self):
        if self.proc.poll() is not None:
            return None
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "^Cadenzo"],
                              env=self.env, capture_output=True, text=True)
        ids = [int(w) for w in done.stdout.split()]
        return ids[0] if ids else None

    def place(self, control_id):
        return self.desktop.places.place(control_id, self.desktop.scale)

    def grab(self, control_id):
        return self.desktop.screen.grab(self.window, self.place(control_id))

    def _centre(self, control_id):
        x, y, w, h = self.place(control_id)
        return x + w // 2, y + h // 2

    def hover(self, control_id):
        x, y = self._centre(control_id)
        subprocess.run(["xdotool", "mousemove", "--window", str(self.window), str(x), str(y)], env=self.env, check=True)

    def click(self, control_id):
        self.hover(control_id)
        subprocess.run(["xdotool", "click", "1"], env=self.env, check=True)

    def close_window(self):
        self.desktop.screen.close_window(self.window)

    def wait_still(self, control_id, quiet=0.3, timeout=5):
        """Waits until the control's pixels have held still for `quiet` seconds; returns them."""
        last, since = None, time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            now = self.grab(control_id)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
            time.sleep(0.02)
        return last

    # ---- the media controls on the bus ----------------------------------------------------------
    def _gdbus(self, method, *args):
        done = subprocess.run(["gdbus", "call", "--session", "--dest", BUS_NAME, "--object-path",
                               "/org/mpris/MediaPlayer2", "--method", method, *args], env=self.env, capture_output=True,
                              text=True, timeout=30)
        return done.stdout if done.returncode == 0 else None

    def call(self, method):
        """A method of the MPRIS player interface (PlayPause, Next...); True when it was answered."""
        return self._gdbus("org.mpris.MediaPlayer2.Player." + method) is not None

    def property(self, name):
        return self._gdbus("org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", name)

    def wait_bus(self, timeout=10):
        return wait_for(lambda: self.property("PlaybackStatus"), timeout, 0.05) is not None

    def position_ms(self):
        m = re.search(r"int64 (-?\d+)", self.property("Position") or "")
        return int(m.group(1)) // 1000 if m else None

    def status(self):
        m = re.search(r"'(\w+)'", self.property("PlaybackStatus") or "")
        return m.group(1) if m else None

    def metadata(self):
        """The Metadata map: numbers as int, strings and lists of strings as str."""
        text = self.property("Metadata") or ""
        found = {}
        for key, value in re.findall(r"'([\w:]+)': <(?:int64 |uint64 |objectpath )?(\[?'(?:[^'\\]|\\.)*'\]?|-?\d+)>", text):
            found[key] = int(value) if value.lstrip("-").isdigit() else value.strip("[]").strip("'")
        return found

    def wait_position(self, at_least_ms, timeout):
        """Waits until the play position reaches at_least_ms; returns it, or None."""
        def reached():
            p = self.position_ms()
            return p if p is not None and p >= at_least_ms else None
        return wait_for(reached, timeout, 0.01)

    def moving(self, span=0.6):
        """How far the position moved in span seconds (ms)."""
        before = self.position_ms()
        time.sleep(span)
        after = self.position_ms()
        return None if before is None or after is None else after - before

    # ---- the end --------------------------------------------------------------------------------
    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def terminate(self):
        self.proc.send_signal(signal.SIGTERM)

    def output(self):
        """What the program printed and the end of its log, for failure messages."""
        with open(self._output, errors="replace") as f:
            text = f.read()
        log = os.path.join(self.home, "log.txt")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                text += "\n--- log.txt (end) ---\n" + "".join(f.readlines()[-40:])
        return text
