#!/usr/bin/python3
"""The one way our tests, the start-up benchmark and the Windows environment
start a virtual X server (Xvfb).

The server picks a free display number itself and writes it to a pipe once
it accepts connections (-displayfd), so that parallel runs never race for a
number and nobody polls for a socket; it listens on no TCP port, and takes no
authorisation file: only this machine's local connections reach it, as the
programs under test need. Should its starter die, the kernel ends it too.

As a module:
    server, display = xvfb.start("1920x1080x24", "-noreset")
    ...
    xvfb.stop(server)
start() returns once the server accepts connections, with its display name
(":N"), or raises NotStarted with Xvfb's own messages.

As a command, for shell scripts:
    scripts/xvfb.py WIDTHxHEIGHTxDEPTH [XVFB OPTIONS...]
prints the display name on a line of its own once the server is ready, then
keeps it until this process gets SIGTERM, SIGINT or SIGHUP, or its parent
ends. When the server does not start it prints nothing on standard output,
says why on standard error and exits 1.
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

START_TIMEOUT = 20.0  # seconds for the server to accept connections


class NotStarted(Exception):
    pass


def end_with_parent():
    """Makes the kernel send SIGTERM to this process when its parent ends: run in
    a child before it starts (preexec_fn), so that a killed test (a ctest
    timeout) ends its children too."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _read_display_number(pipe, timeout):
    """The line the server writes to `pipe` when ready, or b"" if it ends
    without one or the time runs out."""
    number = b""
    end = time.monotonic() + timeout
    while not number.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            return b""
        chunk = os.read(pipe, 16)
        if not chunk:
            return b""
        number += chunk
    return number.strip()


def start(screen, *options, timeout=START_TIMEOUT):
    """Starts Xvfb with screen 0 of `screen` (WIDTHxHEIGHTxDEPTH) and the
    further Xvfb `options`; returns (process, ":N") once it is ready."""
    read_end, write_end = os.pipe()
    # The server's messages, read only if it fails to start; it keeps its own
    # descriptor of the file once this one is closed.
    with tempfile.TemporaryFile() as messages:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", *options],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=messages,
            preexec_fn=end_with_parent)
        os.close(write_end)
        try:
            number = _read_display_number(read_end, timeout)
        finally:
            os.close(read_end)
        if not number:
            stop(server)
            messages.seek(0)
            said = messages.read().decode(errors="replace").strip()
            raise NotStarted("Xvfb did not start" + (f"; it said:\n{said}" if said else ""))
    return server, ":" + number.decode()


def stop(process):
    """Ends the server, or any other process of the caller's: SIGTERM, and
    SIGKILL if it has not ended five seconds later."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class _Stopped(Exception):
    pass


def _stop_on_signal(*_):
    raise _Stopped()


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    end_with_parent()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _stop_on_signal)
    server = None
    try:
        server, display = start(argv[1], *argv[2:])
        print(display, flush=True)
        server.wait()
        print(f"{argv[0]}: Xvfb on {display} ended by itself (exit status {server.returncode})", file=sys.stderr)
        return 1
    except NotStarted as error:
        print(f"{argv[0]}: {error}", file=sys.stderr)
        return 1
    except _Stopped:
        return 0
    finally:
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, signal.SIG_IGN)  # stopping is not to be cut short
        if server is not None:
            stop(server)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
