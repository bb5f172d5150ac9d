#!/usr/bin/python3
"""The real program in a real X server and on Wayland, driven as a user would.

Starts Xvfb (1920x1080) and runs the program with the accessibility bridge on:
- with no window manager: types the plain case with Tab between the boxes,
  presses Calculate, copies each result out of its box through the clipboard,
  provokes an error and reads the error box back through the accessibility bus
  as a screen reader would, and checks the accessible tree's roles and states;
  the program is told of a Wayland display that is not there, and must fall
  back to X11;
- at 120 pixels per inch: the layout and the window grow together;
- under a window manager (xfwm4): the outer window, frame included, is
  centred; the error box is a dialog (no minimise, no maximise) kept over its
  window, also when another program's window is active, and gives the focus
  back; boxes of very long messages fit the screen with OK in reach and
  the whole message readable;
- at 144 pixels per inch as desktops set it (Xft.dpi), under the window
  manager: the whole form is in view without scrolling, and works;
- on Wayland (weston, headless): the plain case through the accessibility bus,
  and the error box a child of its window;
- with an image: a synthetic FITS file of two stars at known positions named
  on the command line opens in an image window; the two stars are clicked,
  their centres and the header's pixel size fill the boxes, and Calculate
  gives what the true positions give;
- with no display at all, with Wayland but without Qt's Wayland plugin, with
  a display that does not answer, a platform forced that is unknown or
  cannot start, and no runtime folder for Wayland: one line that says what
  is missing, and exit code 1.

It starts a session bus of its own for the accessibility bus to hang off.
Usage: e2e_window.py PROGRAM [SCREENSHOT.png [IMAGE_SCREENSHOT.png]]; with a
second argument it also saves the window, showing the plain case computed,
as that picture, and with a third the image window with both stars marked. Every
process it starts is ended on the way out, even when the test itself is
killed, and every wait has a deadline.
"""

import contextlib
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, error as Xerror, protocol

import synthetic_fits

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xvfb  # noqa: E402  (the one way the project starts Xvfb)
from xvfb import stop  # noqa: E402  (ends the server and every other process of the test's)

PROGRAM = sys.argv[1]
SCREENSHOT = sys.argv[2] if len(sys.argv) > 2 else None
IMAGE_SCREENSHOT = sys.argv[3] if len(sys.argv) > 3 else None
DEADLINE = 20.0  # seconds for any one thing to happen


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}")


def start_xvfb():
    try:
        return xvfb.start("1920x1080x24", "-noreset", timeout=DEADLINE)
    except xvfb.NotStarted as error:
        raise Failure(str(error)) from None


def start_session_bus():
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, preexec_fn=xvfb.end_with_parent)
    address = bus.stdout.readline().strip()
    if not address:
        bus.kill()
        raise Failure("the session bus did not start")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return bus


@contextlib.contextmanager
def started(command, env, **options):
    """A process of the test's, ended when the block ends, however it ends."""
    process = subprocess.Popen(command, env=env, preexec_fn=xvfb.end_with_parent, **options)
    try:
        yield process
    finally:
        if process.poll() is None:
            stop(process)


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
        # Where the client area is on the screen, asked of the X server itself
        # (xdotool adds a window manager's frame in where it should not).
        self.wid = wid
        dpy = xdisplay.Display(os.environ["DISPLAY"])
        window = dpy.create_resource_object("window", int(wid))
        origin = dpy.screen().root.translate_coords(window, 0, 0)
        geometry = window.get_geometry()
        self.x, self.y, self.width, self.height = origin.x, origin.y, geometry.width, geometry.height
        dpy.close()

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


# The plain case, as tests/PlainCase.h has it for the C++ tests: the nine
# inputs in the window's tab order, the aperture first, and the two results.
PLAIN_INPUTS = ("200", "100", "100", "400", "500", "2", "30", "9", "9")
PLAIN_FOCAL_LENGTH = "6188"
PLAIN_RATIO = "30.9"


def type_the_plain_case(window):
    """The focus starts in X1e: the plain case typed from there with Tab
    between the boxes, ending in Aperture."""
    xdotool("windowfocus", "--sync", window.wid)
    for text in PLAIN_INPUTS[1:]:
        window.type(text)
        window.keys("Tab")
    window.keys("Tab")  # Calculate -> Aperture
    window.type(PLAIN_INPUTS[0])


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


def edit_box(application, name):
    """The accessible text box the screen reader knows by `name`."""
    import pyatspi
    boxes = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
    edit = find(application, lambda a: a.name == name and a.getRole() in boxes)
    if edit is None:
        raise Failure(f"no accessible box named {name!r}")
    return edit


def edit_text(application, name):
    return edit_box(application, name).queryText().getText(0, -1)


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


def program_environment(display, pixels_per_inch=None):
    """As a desktop session starts the program: no platform chosen for it, and
    here a Wayland display named that is not there, so that it must fall back
    to X11 by itself. Without `pixels_per_inch`, the screen's own setting."""
    env = dict(os.environ, DISPLAY=display, WAYLAND_DISPLAY="quorvel-no-compositor",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    for setting in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS",
                    "QT_FONT_DPI"):
        env.pop(setting, None)
    if pixels_per_inch is not None:
        env["QT_FONT_DPI"] = str(pixels_per_inch)
    return env


def quorvel_windows():
    """The visible windows titled Quorvel: the window, and a box while one is open."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True,
                          text=True, timeout=DEADLINE).stdout.split()


def find_window():
    return wait_for("the window", quorvel_windows)[0]


def end(program, wid, display):
    dpy = xdisplay.Display(display)
    close_window(dpy, int(wid))
    code = program.wait(timeout=DEADLINE)
    dpy.close()
    return code


def run_at_120_pixels_per_inch(display):
    """The font grows from 11 to 14 pixels, "0" becomes 17 pixels high, and
    the layout and the window grow by 17/13: 350x262 becomes 458x343, centred."""
    with started([PROGRAM], env=program_environment(display, 120)) as program:
        wid = find_window()
        window = Window(wid)
        check((window.x, window.y, window.width, window.height) == (731, 368, 458, 343),
              f"at 120 pixels per inch the window grows to 458x343, centred at 731,368 (got {window.x},{window.y} "
              f"{window.width}x{window.height})")
        import pyatspi
        application = wait_for("the program on the accessibility bus", accessible_program)
        box = wait_for("X1e", lambda: find(application, lambda a: a.name == "Star 1 pixel coordinates X" and
                                           a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)))
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top = extents.x - window.x, extents.y - window.y
        check((left, top, extents.width, extents.height) == (243, 47, 52, 27),
              f"X1e grown from 186,36 40x21 to 243,47 52x27 (got {left},{top} {extents.width}x{extents.height})")
        check(end(program, wid, display) == 0, "closed again")


def run(display):
    with started([PROGRAM], env=program_environment(display, 96)) as program:
        wid = find_window()
        window = Window(wid)
        check((window.x, window.y, window.width, window.height) == (785, 409, 350, 262),
              f"centred on the 1920x1080 desktop at 785,409, 350x262 (got {window.x},{window.y} "
              f"{window.width}x{window.height})")
        type_the_plain_case(window)
        window.click(*CALCULATE)
        if SCREENSHOT:
            time.sleep(0.3)  # let the results paint
            subprocess.run(["import", "-window", wid, SCREENSHOT], check=True, timeout=DEADLINE)
        check(copy_out_of(window, FOCAL_LENGTH) == PLAIN_FOCAL_LENGTH,
              f"focal length {PLAIN_FOCAL_LENGTH}, copied from its box")
        check(copy_out_of(window, RATIO) == PLAIN_RATIO, f"focal ratio {PLAIN_RATIO}, copied from its box")
        window.type("123")
        check(copy_out_of(window, RATIO) == PLAIN_RATIO, "the result box does not take typing")

        application = wait_for("the program on the accessibility bus", accessible_program)
        check(edit_text(application, "Star 1 pixel coordinates X") == PLAIN_INPUTS[1], "X1e announced with its labels")
        check_accessible_tree(application)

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
        box_wid = other_window(wid)
        xdotool("windowfocus", "--sync", box_wid)
        window.keys("Return")
        wait_for("the box to close", lambda: error_box(application) is None)
        check(edit_text(application, "Star 1 pixel coordinates X") == "abc", "the window ignored input under the box")
        check(edit_text(application, "Equivalent Focal Length (mm)") == PLAIN_FOCAL_LENGTH and
              edit_text(application, "Overall Focal Ratio") == PLAIN_RATIO, "a failed Calculate keeps the results")
        check(wait_for("the window to be active again", lambda: xdotool("getwindowfocus") == wid),
              "the window is active again")
        import pyatspi
        calculate = find(application, lambda a: a.name == "Calculate" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check(wait_for("the focus on Calculate", lambda: calculate.getState().contains(pyatspi.STATE_FOCUSED)),
              "the focus is back on Calculate, where it was")

        code = end(program, wid, display)
        check(code == 0, f"exit code 0 after closing (got {code})")


# The image of the run with an image: two bright stars (peak 1000 times the
# noise, so that their centres are known to a few thousandths of a pixel) whose
# focal length lands far from any rounding edge: 3777.007 mm, f/18.885.
IMAGE_SIZE = (480, 360)
STARS = ((120.37, 95.62), (372.12, 268.14))
PIXEL_MICROMETRES = 9.0
SEPARATION = ("2", "30")
APERTURE = "200"


def expected_results():
    """What the calculation gives for the true positions: the formula of the
    program's calculation, rounded as its boxes show it."""
    (x1, y1), (x2, y2) = STARS
    seconds = int(SEPARATION[0]) * 60 + int(SEPARATION[1])
    focal_length = 206265 * PIXEL_MICROMETRES / 1000 * math.hypot(x2 - x1, y2 - y1) / seconds
    return f"{focal_length:.0f}", f"{focal_length / int(APERTURE):.1f}"


def write_the_image(folder):
    path = os.path.join(folder, "two-stars.fits")
    width, height = IMAGE_SIZE
    pixels = synthetic_fits.sky(width, height, [(x, y, 3.5, 10000.0) for x, y in STARS])
    synthetic_fits.write(path, width, height, pixels,
                         [("XPIXSZ", PIXEL_MICROMETRES, "[um] pixel width, binning included"),
                          ("YPIXSZ", PIXEL_MICROMETRES, "[um] pixel height, binning included"),
                          ("FOCALLEN", 3800.0, "[mm] focal length")])
    return path


def screen_position_of(view, x, y):
    """Where the FITS position (x, y) is on the screen, in the image view
    fitted to its widget as the window first shows it (first row at the
    bottom, as FITS images are shown)."""
    import pyatspi
    extents = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    width, height = IMAGE_SIZE
    zoom = min(extents.width / width, extents.height / height)
    left = extents.x + (extents.width - zoom * width) / 2
    top = extents.y + (extents.height - zoom * height) / 2
    return round(left + zoom * (x - 0.5)), round(top + zoom * (height + 0.5 - y))


def run_with_a_wrong_command_line(display):
    """A mistake on the command line ends the program as GNU programs end,
    before any window opens: its reason, where to find help, and exit code 2."""
    result = subprocess.run([PROGRAM, "--zoom=2"], env=program_environment(display, 96), capture_output=True,
                            text=True, timeout=DEADLINE)
    check(result.returncode == 2 and result.stderr.splitlines() == [
        "Quorvel: unrecognized option '--zoom'", "Try 'Quorvel --help' for more information."] and not quorvel_windows(),
          f"an unknown option: two lines, exit code 2, no window (got {result.returncode}, {result.stderr!r})")


def run_with_an_image(display):
    folder = tempfile.mkdtemp(prefix="quorvel-image-")
    try:
        image = write_the_image(folder)
        with started([PROGRAM, image], env=program_environment(display, 96)) as program:
            wid = find_window()
            image_wid = wait_for("the image window", lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^two-stars.fits"], capture_output=True, text=True,
                timeout=DEADLINE).stdout.split())[0]
            application = wait_for("the program on the accessibility bus", accessible_program)
            view = wait_for("the image view", lambda: find(application, lambda a: a.name == "Image"))
            check(edit_text(application, "CCD Pixel Size (uM) X") == "9" and
                  edit_text(application, "CCD Pixel Size (uM) Y") == "9", "the header's pixel size fills the boxes")
            xdotool("windowraise", image_wid)
            for star, (x, y) in enumerate(STARS, start=1):
                left, top = screen_position_of(view, x, y)
                xdotool("mousemove", "--sync", str(left), str(top))
                xdotool("click", "1")
                boxes = (f"Star {star} pixel coordinates X", f"Star {star} pixel coordinates Y")
                measured = wait_for(f"star {star}'s centre", lambda: all(edit_text(application, b) for b in boxes) and
                                    [float(edit_text(application, b)) for b in boxes])
                check(abs(measured[0] - x) <= 0.02 and abs(measured[1] - y) <= 0.02,
                      f"star {star} clicked: its centre {measured} within 0.02 pixel of ({x}, {y})")
            for name, text in (("Telecope Aperture (mm)", APERTURE), ("Separation of Stars Min", SEPARATION[0]),
                               ("Separation of Stars Sec", SEPARATION[1])):
                edit_box(application, name).queryEditableText().setTextContents(text)
            if IMAGE_SCREENSHOT:
                time.sleep(0.3)  # let the markers and the summary paint
                subprocess.run(["import", "-window", image_wid, IMAGE_SCREENSHOT], check=True, timeout=DEADLINE)
            xdotool("windowraise", wid)
            Window(wid).click(*CALCULATE)
            focal_length, ratio = expected_results()
            check(wait_for("the results", lambda: edit_text(application, "Equivalent Focal Length (mm)") == focal_length),
                  f"Calculate on the measured centres gives the true positions' focal length, {focal_length} mm")
            check(edit_text(application, "Overall Focal Ratio") == ratio, f"and their focal ratio, {ratio}")
            check(end(program, wid, display) == 0, "closing the window ends the program, image window and all")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def states_of(accessible):
    import pyatspi
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def check_accessible_tree(application):
    """What a screen reader is told: the window is a frame with the title, the
    boxes to type into are editable, the results read-only and nothing more,
    and the hidden camera button is not there at all."""
    import pyatspi
    frame = application.getChildAtIndex(0)
    check(frame.getRole() == pyatspi.ROLE_FRAME and frame.name == "Quorvel",
          f"the window is a frame named Quorvel (got {frame.getRoleName()} {frame.name!r})")
    for name in ("Equivalent Focal Length (mm)", "Overall Focal Ratio"):
        states = states_of(edit_box(application, name))
        check("read only" in states and "editable" not in states, f"{name}: read-only, not editable (got {states})")
    states = states_of(edit_box(application, "Star 1 pixel coordinates X"))
    check("editable" in states and "read only" not in states, f"X1e: editable (got {states})")
    hidden = find(application, lambda a: a.name == "Button2")
    check(hidden is None, "the hidden camera button is not in the tree")
    scroll_bars = pyatspi.findAllDescendants(frame, lambda a: a.getRole() == pyatspi.ROLE_SCROLL_BAR)
    check(not scroll_bars, "no scroll bar in the tree when nothing scrolls")


def property_values(dpy, wid, name):
    window = dpy.create_resource_object("window", int(wid))
    prop = window.get_full_property(dpy.intern_atom(name), X.AnyPropertyType)
    return list(prop.value) if prop is not None else []


def outer_geometry(display, wid):
    """The window with its frame, as the window manager reports the frame."""
    window = Window(wid)
    dpy = xdisplay.Display(display)
    extents = wait_for("the frame's extents",
                       lambda: property_values(dpy, wid, "_NET_FRAME_EXTENTS") or None)
    dpy.close()
    left, right, top, bottom = extents
    return window.x - left, window.y - top, window.width + left + right, window.height + top + bottom


def allowed_actions(display, wid):
    dpy = xdisplay.Display(display)
    names = {dpy.get_atom_name(atom) for atom in property_values(dpy, wid, "_NET_WM_ALLOWED_ACTIONS")}
    dpy.close()
    return names


@contextlib.contextmanager
def window_manager(display):
    """xfwm4, without its compositor, as on a desktop; it is running once its
    own check window is on the root window. The root keeps the property of a
    manager that has quit, so the check window must exist and name itself:
    without that, a second manager in the same server looks ready at once and
    a program started then meets no manager at all."""
    with started(["xfwm4", "--compositor=off", "--sm-client-disable"], env=dict(os.environ, DISPLAY=display),
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as manager:
        dpy = xdisplay.Display(display)
        wait_for("the window manager", lambda: manager_running(dpy))
        dpy.close()
        yield manager


def manager_running(dpy):
    check_window = property_values(dpy, dpy.screen().root.id, "_NET_SUPPORTING_WM_CHECK")
    if not check_window:
        return False
    try:
        return property_values(dpy, check_window[0], "_NET_SUPPORTING_WM_CHECK") == check_window
    except Xerror.BadWindow:
        return False


@contextlib.contextmanager
def screen_resolution(display, dots_per_inch):
    """What a desktop does for 150 %: Xft.dpi among the X resources, for as
    long as the block runs."""
    dpy = xdisplay.Display(display)
    root = dpy.screen().root
    resources = dpy.intern_atom("RESOURCE_MANAGER")
    root.change_property(resources, Xatom.STRING, 8, f"Xft.dpi:\t{dots_per_inch}\n".encode())
    dpy.sync()
    try:
        yield
    finally:
        root.delete_property(resources)
        dpy.sync()
        dpy.close()


def transient_for(display, wid):
    """The window the window manager keeps the window over (WM_TRANSIENT_FOR)."""
    dpy = xdisplay.Display(display)
    owner = property_values(dpy, wid, "WM_TRANSIENT_FOR")
    dpy.close()
    return str(owner[0]) if owner else None


@contextlib.contextmanager
def another_window_active(display):
    """Another program's window, given the focus, for as long as the block runs."""
    dpy = xdisplay.Display(display)
    screen = dpy.screen()
    other = screen.root.create_window(0, 0, 200, 100, 0, screen.root_depth)
    other.set_wm_name("another program")
    other.map()
    dpy.sync()
    try:
        activate = ["xdotool", "windowactivate", "--sync", str(other.id)]
        wait_for("the other window",
                 lambda: subprocess.run(activate, capture_output=True, timeout=DEADLINE).returncode == 0)
        check(xdotool("getwindowfocus") == str(other.id), "another program's window is active")
        yield
    finally:
        other.destroy()
        dpy.close()


def other_window(wid):
    """The program's other visible window titled Quorvel: its message box."""
    return wait_for("the box window", lambda: [w for w in quorvel_windows() if w != wid])[0]


def close_box(application, box_wid):
    xdotool("windowfocus", "--sync", box_wid)
    xdotool("key", "Return")
    wait_for("the box to close", lambda: error_box(application) is None)


def run_under_window_manager(display):
    """Under xfwm4: the outer window centred, the error box a dialog that gives
    the focus back, and boxes of long messages inside the screen."""
    with window_manager(display), started([PROGRAM], env=program_environment(display, 96)) as program:
        import pyatspi
        wid = find_window()
        outer = wait_for("the frame", lambda: outer_geometry(display, wid))
        check(outer == (785, 409, 350, 262), f"the outer window, frame included, is 350x262 centred at 785,409 "
              f"(got {outer})")
        window = Window(wid)
        application = wait_for("the program on the accessibility bus", accessible_program)
        xdotool("windowfocus", "--sync", wid)

        window.click(*X1E)
        window.type("abc")
        window.click(*CALCULATE)
        box_wid = other_window(wid)
        actions = wait_for("the box's allowed actions", lambda: allowed_actions(display, box_wid))
        check(not actions & {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"},
              f"the error box can be neither minimised nor maximised (allowed: {sorted(actions)})")
        check(transient_for(display, box_wid) == wid, "the error box is kept over its window")
        close_box(application, box_wid)
        check(wait_for("the window to be active again", lambda: xdotool("getwindowfocus") == wid),
              "the window is active again after the box")
        calculate = find(application, lambda a: a.name == "Calculate" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check(wait_for("the focus on Calculate", lambda: calculate.getState().contains(pyatspi.STATE_FOCUSED)),
              "the focus is back on Calculate")

        # Pressed while the window is not active (as where a window manager
        # or compositor has not given it the focus): the box is still its own.
        with another_window_active(display):
            calculate.queryAction().doAction(0)
            box_wid = other_window(wid)
            check(transient_for(display, box_wid) == wid,
                  f"with another window active, the error box is still kept over its window (over "
                  f"{transient_for(display, box_wid)}, the window is {wid})")
            close_box(application, box_wid)
        xdotool("windowfocus", "--sync", wid)

        for what, typed in (("60,000 characters", "12345 67890 " * 5000), ("5,000 without a space", "9" * 5000)):
            fill_clipboard(typed)
            window.click(*X1E)
            window.keys("ctrl+a", "ctrl+v")
            window.click(*CALCULATE)
            box_wid = other_window(wid)
            left, top, width, height = wait_for("the box's frame", lambda: outer_geometry(display, box_wid))
            check(left >= 0 and top >= 0 and left + width <= 1920 and top + height <= 1080,
                  f"{what}: the box fits the screen (got {width}x{height} at {left},{top})")
            box = wait_for("the box", lambda: error_box(application))
            ok = find(box, lambda a: a.name == "OK" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
            extents = ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            check(0 <= extents.x and extents.x + extents.width <= 1920 and 0 <= extents.y and
                  extents.y + extents.height <= 1080, f"{what}: OK is on the screen")
            area = find(box, lambda a: a.getRole() == pyatspi.ROLE_TEXT)
            text = area.queryText().getText(0, -1) if area is not None else ""
            check(text == f"'{typed}' is not a valid floating point value.",
                  f"{what}: the whole message is there to read ({len(text)} characters)")
            close_box(application, box_wid)

        # A pasted megabyte: its box must come within a bounded time and close
        # at once, with or without a place to break its lines (a run without
        # one used to be laid out in time that grew with its square: minutes).
        for what, typed in (("a megabyte without a space", "9" * 2**20),
                            ("a megabyte with spaces", "12345 67890 " * (2**20 // 12))):
            fill_clipboard(typed)
            window.click(*X1E)
            window.keys("ctrl+a", "ctrl+v")
            pressed = time.monotonic()
            window.click(*CALCULATE)
            box_wid = other_window(wid)
            box = wait_for("the box", lambda: error_box(application))
            up = time.monotonic() - pressed
            check(up < 15, f"{what}: the box is up within 15 s of Calculate (took {up:.2f} s)")
            area = find(box, lambda a: a.getRole() == pyatspi.ROLE_TEXT)
            start = area.queryText().getText(0, 20) if area is not None else ""
            check(start == f"'{typed[:19]}", f"{what}: the box shows the message (starts {start!r})")
            closing = time.monotonic()
            close_box(application, box_wid)
            gone = time.monotonic() - closing
            check(gone < 5, f"{what}: the box is gone within 5 s of Return (took {gone:.2f} s)")
            print(f"{what}: the box up after {up:.2f} s, gone {gone:.2f} s after Return")
        check(end(program, wid, display) == 0, "closed again")


def run_at_144_pixels_per_inch(display):
    """Xft.dpi 144, as a desktop sets it for 150 %, under the window manager:
    the window grows with its layout, so everything is in view unscrolled, and
    the plain case, typed, gives its results."""
    with screen_resolution(display, 144), window_manager(display), \
            started([PROGRAM], env=program_environment(display)) as program:
        import pyatspi
        wid = find_window()
        left, top, width, height = wait_for("the frame", lambda: outer_geometry(display, wid))
        check(width > 350 and height > 262 and (left, top) == ((1920 - width) // 2, (1080 - height) // 2),
              f"the window has grown and is centred (got {width}x{height} at {left},{top})")
        application = wait_for("the program on the accessibility bus", accessible_program)
        frame = application.getChildAtIndex(0)
        check(not pyatspi.findAllDescendants(frame, lambda a: a.getRole() == pyatspi.ROLE_SCROLL_BAR),
              "nothing scrolls")
        window = Window(wid)
        inside = pyatspi.findAllDescendants(frame, lambda a: a.getRole() in (
            pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PUSH_BUTTON))
        for accessible in inside:
            box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not (window.x <= box.x and box.x + box.width <= window.x + window.width and
                    window.y <= box.y and box.y + box.height <= window.y + window.height):
                raise Failure(f"{accessible.name!r} is not wholly in view")
        check(len(inside) == 27, f"all 27 shown components are wholly in view (got {len(inside)})")

        type_the_plain_case(window)
        window.keys("shift+Tab", "Return")  # back to Calculate, and press it
        check(wait_for("the results",
                       lambda: edit_text(application, "Equivalent Focal Length (mm)") == PLAIN_FOCAL_LENGTH),
              f"focal length {PLAIN_FOCAL_LENGTH}")
        check(edit_text(application, "Overall Focal Ratio") == PLAIN_RATIO, f"focal ratio {PLAIN_RATIO}")
        check(end(program, wid, display) == 0, "closed again")


@contextlib.contextmanager
def weston():
    """A Wayland compositor with no screen of its own; its socket is in a
    runtime folder of the test's, which the block gets."""
    runtime = tempfile.mkdtemp(prefix="quorvel-wayland-")
    os.chmod(runtime, 0o700)
    try:
        with started(["weston", "--backend=headless-backend.so", "--socket=quorvel-e2e", "--idle-time=0",
                      "--width=1920", "--height=1080"], env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
            wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, "quorvel-e2e")))
            yield runtime
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def run_on_wayland():
    """The plain case on Wayland, typed and pressed through the accessibility
    bus (a headless compositor takes no keys from outside, and gives the
    program no focus). Where the window goes is the compositor's business
    there; that the error box is a child of its window shows in what the
    program asks of the compositor (WAYLAND_DEBUG)."""
    with weston() as runtime, tempfile.TemporaryFile(mode="w+") as requests:
        env = program_environment("", 96)
        env.pop("DISPLAY")
        env.update(WAYLAND_DISPLAY="quorvel-e2e", XDG_RUNTIME_DIR=runtime, WAYLAND_DEBUG="client")
        with started([PROGRAM], env=env, stderr=requests):
            plain_case_through_the_accessibility_bus()
            error_box_through_the_accessibility_bus()
        requests.seek(0)
        asked = requests.read()
    toplevels = re.findall(r"get_toplevel\(new id xdg_toplevel@(\d+)\)", asked)
    parents = dict(re.findall(r"xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", asked))
    check(len(toplevels) >= 2 and parents.get(toplevels[1]) == toplevels[0],
          f"on Wayland, the error box is a child of its window (windows {toplevels}, parents {parents})")


def error_box_through_the_accessibility_bus():
    """A mistake typed and Calculate pressed through the accessibility bus;
    the error box read and closed through it."""
    import pyatspi
    application = wait_for("the program on the accessibility bus", accessible_program)
    edit_box(application, "Star 1 pixel coordinates X").queryEditableText().setTextContents("abc")
    find(application, lambda a: a.name == "Calculate" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
         ).queryAction().doAction(0)
    box = wait_for("the error box on the accessibility bus", lambda: error_box(application))
    texts = wait_for("the error box's text", lambda: box_text(box))
    check("'abc' is not a valid floating point value." in texts, f"on Wayland, the error box (got {texts})")
    find(box, lambda a: a.name == "OK" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
    wait_for("the box to close", lambda: error_box(application) is None)


def plain_case_through_the_accessibility_bus():
    """Types the nine boxes and presses Calculate through the accessibility
    bus, and reads the results back from it."""
    import pyatspi
    application = wait_for("the program on the accessibility bus", accessible_program)
    frame = wait_for("the window", lambda: application.childCount and application.getChildAtIndex(0))
    check(frame.getRole() == pyatspi.ROLE_FRAME and frame.name == "Quorvel", "the window opened on Wayland")
    names = ("Telecope Aperture (mm)", "Star 1 pixel coordinates X", "Star 1 pixel coordinates Y",
             "Star 2 pixel coordinates X", "Star 2 pixel coordinates Y", "Separation of Stars Min",
             "Separation of Stars Sec", "CCD Pixel Size (uM) X", "CCD Pixel Size (uM) Y")
    for name, text in zip(names, PLAIN_INPUTS, strict=True):
        edit_box(application, name).queryEditableText().setTextContents(text)
    calculate = find(application, lambda a: a.name == "Calculate" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    calculate.queryAction().doAction(0)
    check(wait_for("the results", lambda: edit_text(application, "Equivalent Focal Length (mm)") == PLAIN_FOCAL_LENGTH),
          f"on Wayland: focal length {PLAIN_FOCAL_LENGTH}")
    check(edit_text(application, "Overall Focal Ratio") == PLAIN_RATIO, f"on Wayland: focal ratio {PLAIN_RATIO}")


def start_failing(env, wrapper=()):
    result = subprocess.run([*wrapper, PROGRAM], env=env, capture_output=True, text=True, timeout=DEADLINE)
    return result.returncode, result.stderr.splitlines()


def platform_plugins_of(program):
    """The platform plugins of the Qt the program loads: with Qt for other
    processors installed beside it, /usr/lib holds more than one."""
    linked = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    core = next(line.split("=>")[1].split()[0] for line in linked.splitlines() if "libQt6Core.so" in line)
    return os.path.join(os.path.dirname(os.path.realpath(core)), "qt6", "plugins", "platforms")


def run_without_a_display():
    """Nowhere to open the window: one line that says what is missing, and
    exit code 1, not Qt's abort; --help and --version answer all the same,
    as they open no window."""
    env = program_environment("", 96)
    for setting in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(setting)
    for option, first_line in (("--help", "Usage: Quorvel [OPTION]... [FILE]"), ("--version", "Quorvel (Quorvel) ")):
        answered = subprocess.run([PROGRAM, option], env=env, capture_output=True, text=True, timeout=DEADLINE)
        check(answered.returncode == 0 and answered.stdout.startswith(first_line) and answered.stderr == "",
              f"{option} answers without a display (got {answered.returncode}, {answered.stdout[:40]!r})")
    code, lines = start_failing(env)
    check(code == 1 and lines == ["Quorvel: cannot open its window: no display (neither DISPLAY nor WAYLAND_DISPLAY "
                                  "is set)"], f"no display at all: one line, exit code 1 (got {code}, {lines})")

    if os.geteuid() != 0:
        print("skipped: hiding Qt's Wayland plugin needs root (a mount namespace)")
        return
    # Qt's platform plugins without the Wayland one, as where qt6-wayland is
    # not installed, for this process only.
    plugins = tempfile.mkdtemp(prefix="quorvel-plugins-")
    system_plugins = platform_plugins_of(PROGRAM)
    for name in os.listdir(system_plugins):
        if "wayland" not in name:
            os.symlink(os.path.join(system_plugins, name), os.path.join(plugins, name))
    env["WAYLAND_DISPLAY"] = "quorvel-no-compositor"
    code, lines = start_failing(env, ("unshare", "--mount", "sh", "-c",
                                      f'mount --bind "{plugins}" "{system_plugins}" && exec "$0" "$@"'))
    shutil.rmtree(plugins, ignore_errors=True)
    check(code == 1 and len(lines) == 1 and "qt6-wayland" in lines[0] and "DISPLAY is not set" in lines[0],
          f"Wayland without its Qt plugin and no X11: one line naming the package, exit code 1 (got {code}, {lines})")


def silent_display():
    """A display number nothing listens on."""
    number = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}") and
                  not os.path.exists(f"/tmp/.X{n}-lock"))
    return f":{number}"


def run_where_no_platform_can_start(display):
    """Each cause of a window that cannot open named truly, in one line (the
    Wayland library's own complaint kept off), and exit code 1."""
    silent = silent_display()
    runtime = os.environ["XDG_RUNTIME_DIR"]
    cases = (
        # (why, the environment's changes (None: not set), the line's cause)
        ("an X11 display that does not answer", dict(DISPLAY=silent, WAYLAND_DISPLAY=None),
         f"the X11 display DISPLAY={silent} does not answer"),
        ("a forced platform that Qt does not have, with a display that works", dict(QT_QPA_PLATFORM="nonsense"),
         "QT_QPA_PLATFORM=nonsense names no platform Qt has"),
        ("Wayland forced, with no compositor, and an X11 display that works", dict(QT_QPA_PLATFORM="wayland"),
         "the platform QT_QPA_PLATFORM=wayland forces cannot start: the Wayland display "
         "WAYLAND_DISPLAY=quorvel-no-compositor does not answer"),
        ("Wayland forced, with no runtime folder", dict(QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=None),
         "the platform QT_QPA_PLATFORM=wayland forces cannot start: no runtime folder for Wayland "
         "(XDG_RUNTIME_DIR is not set)"),
        ("a Wayland session with no runtime folder, and no X11", dict(DISPLAY=None, XDG_RUNTIME_DIR=None),
         "no runtime folder for Wayland (XDG_RUNTIME_DIR is not set), and there is no X11 display (DISPLAY is "
         "not set) to fall back to"),
        ("neither Wayland nor X11 answers", dict(DISPLAY=silent, XDG_RUNTIME_DIR=runtime),
         f"the Wayland display WAYLAND_DISPLAY=quorvel-no-compositor does not answer, and the X11 display "
         f"DISPLAY={silent} does not answer"),
    )
    for why, changes, cause in cases:
        env = program_environment(display, 96)
        for name, value in changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        code, lines = start_failing(env)
        check(code == 1 and lines == [f"Quorvel: cannot open its window: {cause}"],
              f"{why}: one line that says so, exit code 1 (got {code}, {lines})")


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
        run_under_window_manager(display)
        run_at_144_pixels_per_inch(display)
        run_on_wayland()
        run_with_an_image(display)
        run_with_a_wrong_command_line(display)
        run_without_a_display()
        run_where_no_platform_can_start(display)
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
