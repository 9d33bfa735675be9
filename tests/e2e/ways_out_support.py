"""What the ways-out and flood tests need beyond harness.py and game_screen.py: the
program started with its input on a pipe or on a terminal that is not its controlling
one, a watch for windows being shown, the program's memory, and floods of keys into
the window and into the terminal.
"""

import fcntl
import multiprocessing
import os
import resource
import select
import subprocess
import termios
import threading
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

import harness


def with_controlling_terminal_on_stdout():
    """In the child: the pseudo-terminal on standard output becomes its controlling
    terminal, as when a pipe feeds a program started from a shell; no core files."""
    os.setsid()
    fcntl.ioctl(1, termios.TIOCSCTTY, 0)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def without_controlling_terminal():
    """In the child: a session of its own with no controlling terminal, so that the
    terminal going away is the end of its input rather than a hang-up signal."""
    os.setsid()
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class ConsoleRun(harness.PtyProgram):
    """A program whose standard output is a pseudo-terminal and whose standard input is
    that terminal ("terminal": its controlling terminal; "other terminal": not its
    controlling terminal) or a pipe that holds piped and is then closed ("pipe")."""

    def __init__(self, command, env, stdin, piped=b""):
        self.open_terminal()
        if stdin == "pipe":
            self.start_program(command, env, subprocess.PIPE, with_controlling_terminal_on_stdout)
            self.process.stdin.write(piped)
            self.process.stdin.close()
            return
        setup = harness.as_player_terminal if stdin == "terminal" else without_controlling_terminal
        self.start_program(command, env, self.slave, setup)

    def hang_up(self):
        """Closes the terminal's master side, as a terminal window does when it closes.
        The descriptor's number stays in use (now /dev/null), so close() still works."""
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, self.master)
        os.close(null)


class MappedWindows:
    """Every window that the X server shows (maps) from now on, by any client."""

    def __init__(self, server):
        self.connection = server.connect()
        self.connection.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.connection.sync()

    def seen(self):
        self.connection.sync()
        shown = []
        while self.connection.pending_events():
            event = self.connection.next_event()
            if event.type == X.MapNotify:
                shown.append(event.window.id)
        return shown

    def close(self):
        self.connection.close()


def memory_kib(pid):
    """The process's resident memory now (VmRSS) and at its highest (VmHWM), in KiB."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                fields[name] = int(value.split()[0])
    return fields["VmRSS"], fields["VmHWM"]


def send_window_keys(display_name, key_name, keys_per_second, seconds, total):
    """One sender's share of a window flood: presses and releases of one key through
    XTEST on a connection of its own, paced to keys_per_second, one flush a batch."""
    connection = display.Display(display_name)
    keycode = connection.keysym_to_keycode(XK.string_to_keysym(key_name))
    batch = 250
    sent = 0
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        for _ in range(batch):
            xtest.fake_input(connection, X.KeyPress, keycode)
            xtest.fake_input(connection, X.KeyRelease, keycode)
        connection.flush()
        sent += batch
        ahead = sent / keys_per_second - (time.monotonic() - start)
        if ahead > 0:
            time.sleep(ahead)
    connection.sync()
    connection.close()
    with total.get_lock():
        total.value += sent


# One Python process builds about 35,000 XTEST keys a second, so a flood of 100,000 a
# second takes several, each with its share.
WINDOW_SENDERS = 4


class WindowFlood:
    """Keys sent to the focused window at keys_per_second for seconds."""

    def __init__(self, display_name, key_name, keys_per_second, seconds):
        context = multiprocessing.get_context("fork")
        self.total = context.Value("q", 0)
        share = keys_per_second / WINDOW_SENDERS
        self.senders = [
            context.Process(target=send_window_keys,
                            args=(display_name, key_name, share, seconds, self.total))
            for _ in range(WINDOW_SENDERS)]
        self.started = 0.0

    def start(self):
        self.started = time.monotonic()
        for sender in self.senders:
            sender.start()

    def running(self):
        return any(sender.is_alive() for sender in self.senders)

    def finish(self):
        """Waits for the senders; returns the keys sent and the seconds it took."""
        for sender in self.senders:
            sender.join()
        return self.total.value, time.monotonic() - self.started


class TerminalFlood:
    """One byte string written to a pseudo-terminal's master side for seconds, as fast
    as the terminal takes it; each byte is one key."""

    def __init__(self, master, key, seconds):
        self.master, self.seconds = master, seconds
        self.chunk = key * 4096
        self.sent = 0
        self.thread = threading.Thread(target=self.write)
        self.started = 0.0

    def write(self):
        flags = fcntl.fcntl(self.master, fcntl.F_GETFL)
        # Non-blocking, so that a reader that stops taking keys cannot hang the test.
        fcntl.fcntl(self.master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        try:
            while time.monotonic() - self.started < self.seconds:
                if not select.select([], [self.master], [], 0.05)[1]:
                    continue
                try:
                    self.sent += os.write(self.master, self.chunk)
                except BlockingIOError:
                    pass
        finally:
            fcntl.fcntl(self.master, fcntl.F_SETFL, flags)

    def start(self):
        self.started = time.monotonic()
        self.thread.start()

    def running(self):
        return self.thread.is_alive()

    def finish(self):
        self.thread.join()
        return self.sent, time.monotonic() - self.started
