#!/usr/bin/python3
"""The real program in a real X server, driven as a user would.

Starts Xvfb (1920x1080), runs the program with the accessibility bridge on,
types the plain case with Tab between the boxes, presses Calculate, copies
each result out of its box through the clipboard, then provokes an error and
reads the error box back through the accessibility bus as a screen reader
would. Finally closes the window and checks the exit code.

It starts a session bus of its own for the accessibility bus to hang off.
Usage: e2e_window.py PROGRAM [SCREENSHOT.png]; with a second argument it also
saves the window, showing the plain case computed, as that picture. Every
process it starts is ended on the way out, even when the test itself is
killed, and every wait has a deadline.
"""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

PROGRAM = sys.argv[1]
SCREENSHOT = sys.argv[2] if len(sys.argv) > 2 else None
DEADLINE = 20.0  # seconds for any one thing to happen


class Failure(Exception):
    pass


def die_with_this_test():
    """Run in each child before it starts: should the test itself be killed
    (a ctest timeout), the kernel ends the child too."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6").prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_for(what, probe, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}")


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-noreset", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_this_test)
    os.close(write_end)
    number = b""
    end = time.monotonic() + DEADLINE
    while not number.endswith(b"\n") and time.monotonic() < end:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise Failure("Xvfb did not start")
    return server, ":" + number.decode().strip()


def start_session_bus():
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, preexec_fn=die_with_this_test)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        raise Failure("the session bus did not start")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return bus


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=DEADLINE).stdout.strip()


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                            timeout=DEADLINE)
    return result.stdout


SENTINEL = "(nothing copied yet)"


def fill_clipboard(text):
    # xclip serves the text from the background until another program takes
    # the clipboard over, or the X server ends.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True,
                   timeout=DEADLINE)


class Window:
    """The main window on screen: clicks and keys at the designed positions."""

    def __init__(self, wid):
        self.wid = wid
        geometry = xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=") for line in geometry.splitlines())
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, left, top, width, height):
        xdotool("mousemove", "--sync", str(self.x + left + width // 2), str(self.y + top + height // 2))
        xdotool("click", "1")

    def keys(self, *keys):
        xdotool("key", "--clearmodifiers", "--delay", "20", *keys)

    def type(self, text):
        xdotool("type", "--delay", "20", text)


# The designed positions of what the test clicks (client coordinates).
CALCULATE = (134, 145, 75, 25)
FOCAL_LENGTH = (218, 178, 40, 21)
RATIO = (218, 203, 40, 21)
X1E = (186, 36, 40, 21)


def copy_out_of(window, box):
    """What a click into the box, Ctrl+A and Ctrl+C put on the clipboard."""
    fill_clipboard(SENTINEL)
    wait_for("the clipboard to be ours", lambda: clipboard() == SENTINEL, timeout=5)
    window.click(*box)
    window.keys("ctrl+a", "ctrl+c")
    return wait_for("the copy", lambda: (text := clipboard()) != SENTINEL and text, timeout=5)


def accessible_program():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == "Quorvel":
            return application
    return None


def find(root, predicate):
    import pyatspi
    return pyatspi.findDescendant(root, predicate, True)


def error_box(application):
    import pyatspi
    for index in range(application.childCount):
        child = application.getChildAtIndex(index)
        if child is not None and child.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            return child
    return None


def box_text(box):
    import pyatspi
    labels = []
    pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_LABEL and labels.append(a.name))
    return [text for text in labels if text]


def edit_text(application, name):
    import pyatspi
    boxes = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
    edit = find(application, lambda a: a.name == name and a.getRole() in boxes)
    if edit is None:
        raise Failure(f"no accessible box named {name!r}")
    return edit.queryText().getText(0, -1)


def close_window(dpy, wid):
    window = dpy.create_resource_object("window", wid)
    protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    dpy.flush()


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}")


def program_environment(display, pixels_per_inch):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_FONT_DPI=str(pixels_per_inch))
    for setting in ("QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(setting, None)
    return env


def find_window():
    return wait_for("the window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True, text=True,
        timeout=DEADLINE).stdout.split())[0]


def end(program, wid, display):
    dpy = xdisplay.Display(display)
    close_window(dpy, int(wid))
    code = program.wait(timeout=DEADLINE)
    dpy.close()
    return code


def run_at_120_pixels_per_inch(display):
    """The font grows from 11 to 14 pixels, "0" becomes 17 pixels high, and
    the layout grows by 17/13 inside the designed outer size."""
    program = subprocess.Popen([PROGRAM], env=program_environment(display, 120), preexec_fn=die_with_this_test)
    try:
        wid = find_window()
        window = Window(wid)
        check((window.x, window.y, window.width, window.height) == (785, 409, 350, 262),
              "at 120 pixels per inch the outer size stays 350x262")
        import pyatspi
        application = wait_for("the program on the accessibility bus", accessible_program)
        box = wait_for("X1e", lambda: find(application, lambda a: a.name == "Star 1 pixel coordinates X" and
                                           a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)))
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top = extents.x - window.x, extents.y - window.y
        check((left, top, extents.width, extents.height) == (243, 47, 52, 27),
              f"X1e grown from 186,36 40x21 to 243,47 52x27 (got {left},{top} {extents.width}x{extents.height})")
        check(end(program, wid, display) == 0, "closed again")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def run(display):
    program = subprocess.Popen([PROGRAM], env=program_environment(display, 96), preexec_fn=die_with_this_test)
    try:
        wid = find_window()
        window = Window(wid)
        check((window.x, window.y, window.width, window.height) == (785, 409, 350, 262),
              f"centred on the 1920x1080 desktop at 785,409, 350x262 (got {window.x},{window.y} "
              f"{window.width}x{window.height})")
        xdotool("windowfocus", "--sync", wid)

        # The focus starts in X1e: type the plain case from there, Tab between boxes.
        for text in ["100", "100", "400", "500", "2", "30", "9", "9"]:
            window.type(text)
            window.keys("Tab")
        window.keys("Tab")  # Calculate -> Aperture
        window.type("200")
        window.click(*CALCULATE)
        if SCREENSHOT:
            time.sleep(0.3)  # let the results paint
            subprocess.run(["import", "-window", wid, SCREENSHOT], check=True, timeout=DEADLINE)
        check(copy_out_of(window, FOCAL_LENGTH) == "6188", "focal length 6188, copied from its box")
        check(copy_out_of(window, RATIO) == "30.9", "focal ratio 30.9, copied from its box")
        window.type("123")
        check(copy_out_of(window, RATIO) == "30.9", "the result box does not take typing")

        application = wait_for("the program on the accessibility bus", accessible_program)
        check(edit_text(application, "Star 1 pixel coordinates X") == "100", "X1e announced with its labels")

        window.click(*X1E)
        window.keys("ctrl+a")
        window.type("abc")
        window.click(*CALCULATE)
        box = wait_for("the error box on the accessibility bus", lambda: error_box(application))
        check(box.name == "Quorvel", f"error box caption is the title (got {box.name!r})")
        texts = wait_for("the error box's text", lambda: box_text(box))
        check("'abc' is not a valid floating point value." in texts, f"error box text (got {texts})")

        # While the box is up the window takes no input: the typing below
        # reaches the program before the key that closes the box.
        window.click(*X1E)
        window.type("zzz")
        box_wid = wait_for("the box window", lambda: [w for w in subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True, text=True,
            timeout=DEADLINE).stdout.split() if w != wid])[0]
        xdotool("windowfocus", "--sync", box_wid)
        window.keys("Return")
        wait_for("the box to close", lambda: error_box(application) is None)
        check(edit_text(application, "Star 1 pixel coordinates X") == "abc", "the window ignored input under the box")
        check(edit_text(application, "Equivalent Focal Length (mm)") == "6188" and
              edit_text(application, "Overall Focal Ratio") == "30.9", "a failed Calculate keeps the results")
        check(wait_for("the window to be active again", lambda: xdotool("getwindowfocus") == wid),
              "the window is active again")
        import pyatspi
        calculate = find(application, lambda a: a.name == "Calculate" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check(wait_for("the focus on Calculate", lambda: calculate.getState().contains(pyatspi.STATE_FOCUSED)),
              "the focus is back on Calculate, where it was")

        code = end(program, wid, display)
        check(code == 0, f"exit code 0 after closing (got {code})")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    # A polite stop (SIGTERM) still runs the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    os.environ.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="quorvel-e2e-"))
    bus = start_session_bus()
    server, display = start_xvfb()
    os.environ["DISPLAY"] = display
    try:
        run(display)
        run_at_120_pixels_per_inch(display)
    except (Failure, subprocess.SubprocessError) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    finally:
        stop(server)
        stop(bus)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
