"""Helpers for running a real program as a player would: its console on a
pseudo-terminal, its window on a private X server (or on the Wayland compositor that
scripts/lib/with-weston starts), keys sent by xdotool and the window's pixels read back.

Every test script starts its own X server, so scripts run in parallel never take
each other's focus.
"""

import fcntl
import os
import pty
import resource
import select
import socket
import struct
import subprocess
import termios
import time
import tty
import types

from Xlib import X, display, protocol
from Xlib.error import BadWindow


def wait_for(what, condition, timeout=5.0, interval=0.02):
    """Polls condition until it gives a true value, which it returns."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


class XServer:
    """A private Xvfb of the given screen size and colour depth, and of further screens of
    the sizes more_screens gives (screen 1 on); its display name is free of races because
    the server picks it itself and reports it through -displayfd: the first free display
    from :0 up, or from those BLOCKFALL_X_DISPLAYS names (FIRST-LAST, such as 100-199),
    tried in turn."""

    def __init__(self, width=1280, height=1024, depth=24, more_screens=()):
        self.width, self.height = width, height
        screens = [f"{width}x{height}x{depth}"] + [f"{more_width}x{more_height}x{depth}"
                                                   for more_width, more_height in more_screens]
        for display_number in display_numbers():
            self.process, name = start_xvfb(display_number, screens)
            if name is not None:
                self.name = ":" + name
                return
        raise RuntimeError(f"Xvfb did not start on any of {display_range_text()}")

    def env(self, base=None):
        """An environment whose DISPLAY is this server."""
        return dict(os.environ if base is None else base, DISPLAY=self.name)

    def program_env(self):
        """The environment of a program under test: this server its only display."""
        return dict(env_without_display(), DISPLAY=self.name)

    def connect(self):
        return display.Display(self.name)

    def find_window(self, connection, pid, title=None):
        return find_window(connection, pid, title)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.remove_dead_socket()

    def remove_dead_socket(self):
        """A server that was killed leaves its socket file behind, which no one listens on
        any more: removed, so that killing servers on purpose leaves nothing in /tmp."""
        if self.left_dead_socket():
            os.unlink(self.socket_path())

    def left_dead_socket(self):
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
                client.connect(self.socket_path())
        except ConnectionRefusedError:
            return True
        except OSError:
            pass  # no socket file
        return False  # or one a live server answers on (the display taken again since)

    def socket_path(self):
        return f"/tmp/.X11-unix/X{self.name[1:]}"


def display_numbers():
    """None (Xvfb picks the first free display) unless BLOCKFALL_X_DISPLAYS names a range."""
    chosen = os.environ.get("BLOCKFALL_X_DISPLAYS")
    if not chosen:
        return [None]
    first, _, last = chosen.partition("-")
    if not (first.isdigit() and last.isdigit() and int(first) <= int(last)):
        raise RuntimeError(
            f"BLOCKFALL_X_DISPLAYS is {chosen!r}; it must be FIRST-LAST, such as 100-199")
    return range(int(first), int(last) + 1)


def display_range_text():
    return os.environ.get("BLOCKFALL_X_DISPLAYS") or "the displays from :0 up"


def start_xvfb(display_number, screens):
    """Xvfb with the screens given (WIDTHxHEIGHTxDEPTH each) on the display given (any free
    one for None), and the display's number once it is ready; None for the number when it
    did not start (that display taken)."""
    read_end, write_end = os.pipe()
    chosen = [] if display_number is None else [f":{display_number}"]
    process = subprocess.Popen(
        ["Xvfb", *chosen, "-displayfd", str(write_end),
         *(option for number, size in enumerate(screens)
           for option in ("-screen", str(number), size)),
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        return process, read_display_number(read_end)
    except RuntimeError:
        process.kill()
        process.wait()
        return process, None
    finally:
        os.close(read_end)


class WestonDesktop:
    """The Wayland desktop that scripts/lib/with-weston started for the test: weston, whose
    screen is a window on an X server (DISPLAY), where the test reads what it shows and
    sends keys; weston hands them to the window it focused. Programs under test get the
    compositor and no X server. locate finds the program's window in an image of the
    compositor's screen by what it shows (the compositor tells X nothing about it):
    (left, top, width, height), or None while it does not show."""

    def __init__(self, locate):
        missing = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"} - set(os.environ)
        if missing:
            raise RuntimeError(f"no {', '.join(sorted(missing))}: run under scripts/lib/with-weston")
        self.name = os.environ["DISPLAY"]
        self.locate = locate

    def program_env(self, **settings):
        """The environment of a program under test: the compositor its only display."""
        return dict(env_without_display(), WAYLAND_DISPLAY=os.environ["WAYLAND_DISPLAY"],
                    **settings)

    def connect(self):
        return display.Display(self.name)

    @staticmethod
    def compositor_pid():
        """The compositor's process, as the kernel tells a client of its socket."""
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
            client.connect(path)
            credentials = client.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED,
                                            struct.calcsize("3i"))
        return struct.unpack("3i", credentials)[0]

    @staticmethod
    def compositor_helpers():
        """The processes the compositor started (its desktop shell)."""
        return children_of(WestonDesktop.compositor_pid())

    def find_window(self, connection, pid=None, title=None):
        """The window that locate finds on the compositor's screen, as a Surface; the
        compositor keeps who made it to itself, so pid and title go unchecked."""
        output = self.output_window(connection)
        if output is None:
            return None
        found = self.locate(grab(output))
        return Surface(output, *found) if found else None

    def activate(self, surface):
        """Clicks into the surface: weston gives the keyboard to the window clicked, as
        a desktop does, and hands on the keys that follow in the order they came."""
        subprocess.run(["xdotool", "mousemove", "--window", str(surface.id),
                        str(surface.left + 5), str(surface.top + 5), "click", "1"],
                       env=dict(os.environ, DISPLAY=self.name), check=True, timeout=5)

    @staticmethod
    def output_window(connection):
        for window in connection.screen().root.query_tree().children:
            if (window_title(connection, window) or "").startswith("Weston Compositor"):
                return window
        return None


class Surface:
    """A Wayland window as the compositor shows it: an area of the compositor's window on
    the X server. It answers what the tests ask of an X window: its id (keys sent there
    go to the compositor, which hands them to its focused window), its size and its
    pixels."""

    def __init__(self, output, left, top, width, height):
        self.output, self.left, self.top = output, left, top
        self.id = output.id
        self.size = types.SimpleNamespace(width=width, height=height)

    def get_geometry(self):
        return self.size

    def get_image(self, x, y, width, height, image_format, plane_mask):
        return self.output.get_image(self.left + x, self.top + y, width, height, image_format,
                                     plane_mask)


class ModuleXServer:
    """One XServer for all the tests of a module, started before the first and stopped
    after the last:

        server = harness.ModuleXServer()
        setUpModule, tearDownModule = server.start, server.stop

    Once started, it stands for that XServer (server.name, server.connect() ...)."""

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.server = None

    def start(self):
        self.server = XServer(*self.size)

    def stop(self):
        self.server.stop()

    def __getattr__(self, name):
        return getattr(self.server, name)


def read_display_number(read_end):
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 10)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    return number.decode().strip()


def under_sanitizer(binary, sanitizers=("libasan", "libtsan")):
    """Whether the program was built with one of the sanitizers named by their run-time
    libraries: by default AddressSanitizer or ThreadSanitizer."""
    libraries = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    return any(name in libraries for name in sanitizers)


def parent_of(pid):
    """The process's parent, as /proc tells it; None once it is gone (ended and reaped)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The parent's pid follows the state, after the name in parentheses.
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def children_of(pid):
    """The processes whose parent is pid."""
    return [int(entry) for entry in os.listdir("/proc")
            if entry.isdigit() and parent_of(entry) == pid]


def env_without_display(base=None):
    return {name: value for name, value in (os.environ if base is None else base).items()
            if name not in ("DISPLAY", "WAYLAND_DISPLAY")}


def as_player_terminal():
    """In the child: the pseudo-terminal becomes its controlling terminal; no core files."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class PtyProgram:
    """A program whose standard input and output are a pseudo-terminal, as a player's
    terminal would be, and whose standard error is a pipe."""

    # What the player's Enter key sends: the terminal turns it into a line feed.
    enter = "\n"
    # How long the program may take to show its window once it has the board size.
    window_timeout = 5.0

    def __init__(self, command, env, raw_with_signals=False):
        self.open_terminal(raw_with_signals)
        self.start_program(command, env, self.slave, as_player_terminal)

    def open_terminal(self, raw_with_signals=False):
        """The pseudo-terminal and its settings before the program starts. A subclass
        whose program takes its standard input from elsewhere calls this and then
        start_program() in place of __init__."""
        self.master, self.slave = pty.openpty()
        if raw_with_signals:
            set_raw_with_signals(self.slave)
        self.settings_before = termios.tcgetattr(self.slave)
        self.output = b""

    def start_program(self, command, env, stdin, setup):
        """Starts the program with the given standard input, its standard output on the
        terminal and its standard error a pipe; setup runs in the child before it."""
        self.process = subprocess.Popen(command, stdin=stdin, stdout=self.slave,
                                        stderr=subprocess.PIPE, env=env, preexec_fn=setup)

    @property
    def pid(self):
        return self.process.pid

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stderr.close()
        os.close(self.master)
        os.close(self.slave)

    def read_output(self):
        """Everything the program has written so far, as bytes."""
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        return self.output

    def text(self):
        """The output so far, with the terminal's "\\r\\n" turned back into "\\n"."""
        return self.read_output().decode(errors="replace").replace("\r\n", "\n")

    def wait_for_output(self, expected, timeout=5.0):
        """Waits until the output (as text) contains expected; returns the text."""
        return wait_for(f"{expected!r} on the terminal, got {self.text()!r}",
                        lambda: expected in self.text() and self.text(), timeout)

    def type(self, data):
        os.write(self.master, data.encode() if isinstance(data, str) else data)

    def settings_now(self):
        return termios.tcgetattr(self.slave)

    def in_raw_mode(self):
        lflag = self.settings_now()[3]
        return lflag & (termios.ICANON | termios.ECHO | termios.ISIG) == 0

    def end_status(self, timeout=5.0):
        return self.process.wait(timeout=timeout)

    def errors(self):
        """Standard error, once the program has ended."""
        return self.process.stderr.read().decode()


def set_raw_with_signals(fd):
    """Raw mode, except that Ctrl+C still interrupts the terminal's foreground processes."""
    tty.setraw(fd)
    settings = termios.tcgetattr(fd)
    settings[3] |= termios.ISIG
    termios.tcsetattr(fd, termios.TCSANOW, settings)


class WinePrefix:
    """A Wine prefix made ready by scripts/test (WINEPREFIX in the environment), and the
    environment a Windows program runs in under it: Wine's messages off, and a UTF-8
    locale, without which every Chinese character reaches the terminal as "?"."""

    def __init__(self, path=None):
        self.path = path or os.environ["WINEPREFIX"]

    def env(self, server):
        return dict(server.env(env_without_display()), WINEPREFIX=self.path, WINEDEBUG="-all",
                    LANG="C.UTF-8", LC_ALL="C.UTF-8")

    def restart_server(self, server=None):
        """A fresh Wine server that stays up between programs, its helper processes started
        at once: they would otherwise start with the next program and hold on to its
        output. The server keeps the screen size that it sees first, that of the given X
        server (or of DISPLAY), so a test of another screen size starts one of its own."""
        env = dict(server.env() if server else os.environ, WINEPREFIX=self.path, WINEDEBUG="-all")
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-k"], env=env, check=False, timeout=30)
        subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=30)
        subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=30, **quiet)
        subprocess.run(["wine", "cmd.exe", "/c", "exit"], env=env, check=False, timeout=60,
                       **quiet)


class WineProgram(PtyProgram):
    """A Windows program under Wine with the pseudo-terminal as its console. The terminal
    is put into raw mode before Wine starts, so that Wine's console host reads typed
    answers reliably; it then echoes them itself, and wants Enter as a carriage return.
    Signals stay on and the terminal is the program's controlling terminal, so that
    Ctrl+C reaches the console as its Ctrl+C event."""

    enter = "\r"
    # Wine's first window in a fresh prefix waits for its desktop and font caches.
    window_timeout = 30.0

    def __init__(self, exe, server, prefix=None):
        super().__init__(["wine", exe], WinePrefix(prefix).env(server), raw_with_signals=True)

    def text(self):
        """The program's own text so far, without what the console host added."""
        output = without_wine_console_noise(self.read_output())
        return output.decode(errors="replace").replace("\r\n", "\n")


# What Wine's console host adds to a program's text on a terminal: it hides the cursor
# around what it writes, may send a space as an erase and a move to the right, and may
# end a line with one carriage return more.
WINE_CONSOLE_NOISE = ((b"\x1b[?25l", b""), (b"\x1b[?25h", b""), (b"\x1b[K\x1b[1C", b" "),
                      (b"\r\r\n", b"\r\n"))


def without_wine_console_noise(output):
    for noise, meaning in WINE_CONSOLE_NOISE:
        output = output.replace(noise, meaning)
    return output


def find_window(connection, pid, title=None):
    """The program's mapped top-level window, by its _NET_WM_PID (and title, if given)."""
    pid_atom = connection.intern_atom("_NET_WM_PID")
    for window in connection.screen().root.query_tree().children:
        try:
            if is_window_of(connection, window, pid_atom, pid, title):
                return window
        except BadWindow:
            pass  # destroyed since the list was made
    return None


def is_window_of(connection, window, pid_atom, pid, title):
    pid_property = window.get_full_property(pid_atom, X.AnyPropertyType)
    if pid_property is None or pid_property.value[0] != pid:
        return False
    if window.get_attributes().map_state != X.IsViewable:
        return False
    return title is None or window_title(connection, window) == title


def window_title(connection, window):
    utf8_name = window.get_full_property(connection.intern_atom("_NET_WM_NAME"),
                                         connection.intern_atom("UTF8_STRING"))
    return utf8_name.value.decode() if utf8_name else window.get_wm_name()


def client_size(window):
    geometry = window.get_geometry()
    return geometry.width, geometry.height


def focus_window(display_name, window):
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window.id)],
                   env=dict(os.environ, DISPLAY=display_name), check=True, timeout=5)


def send_keys(display_name, *keys, delay_ms=None):
    """Sends key presses (xdotool key names) to whichever window has the focus, each
    delay_ms after the one before, if given."""
    delay = ["--delay", str(delay_ms)] if delay_ms is not None else []
    subprocess.run(["xdotool", "key", *delay, *keys], env=dict(os.environ, DISPLAY=display_name),
                   check=True, timeout=30)


def screenshot(display_name, window):
    """The window's pixels as packed 8-bit RGB bytes, or b"" if it could not be read."""
    shot = subprocess.run(["import", "-window", hex(window.id), "-depth", "8", "rgb:-"],
                          env=dict(os.environ, DISPLAY=display_name), capture_output=True)
    return shot.stdout if shot.returncode == 0 else b""


class Image:
    """A window's pixels, for reading colours back."""

    def __init__(self, width, height, pixels, bytes_per_pixel, red_first):
        self.width, self.height, self.pixels = width, height, pixels
        self.bytes_per_pixel = bytes_per_pixel
        self.red, self.blue = (0, 2) if red_first else (2, 0)

    def rgb(self, x, y):
        offset = (y * self.width + x) * self.bytes_per_pixel
        return (self.pixels[offset + self.red], self.pixels[offset + 1],
                self.pixels[offset + self.blue])

    def __eq__(self, other):
        return (self.width, self.height, self.pixels) == (other.width, other.height,
                                                          other.pixels)


def grab(window):
    """The window's pixels as they are on the screen now, straight from the X server
    (fast enough to catch a frame that stays up for a few milliseconds). Expects the
    24-bit screen that XServer makes: 32 bits a pixel, blue in the lowest byte."""
    width, height = client_size(window)
    image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    return Image(width, height, image.data, 4, red_first=False)


def save_png(display_name, window, path):
    subprocess.run(["import", "-window", hex(window.id), path],
                   env=dict(os.environ, DISPLAY=display_name), check=True, timeout=10)


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    magic, width, height, maximum, pixels = data.split(maxsplit=4)
    assert (magic, int(maximum)) == (b"P6", 255)
    return int(width), int(height), pixels


def send_close_request(connection, window):
    """What a window manager sends when the player clicks the close box."""
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    request = protocol.event.ClientMessage(window=window, client_type=protocols,
                                           data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(request, event_mask=X.NoEventMask)
    connection.flush()

