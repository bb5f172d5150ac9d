#!/usr/bin/python3
"""scripts/xvfb.py, the one starter of Xvfb for the end-to-end test, the
start-up benchmark and wine-env: a display that answers with the size asked
for, a server that fails or never gets ready reported in bounded time with
nothing left running, and the command form that shell scripts use."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import display as xdisplay

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
import xvfb  # noqa: E402

STARTER = os.path.join(SCRIPTS, "xvfb.py")


def running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] != "Z"


class Module(unittest.TestCase):
    def test_the_display_answers_with_the_screen_asked_for_until_stopped(self):
        server, display = xvfb.start("1280x800x24", "-noreset")
        try:
            self.assertRegex(display, r"^:\d+$")
            connection = xdisplay.Display(display)
            screen = connection.screen()
            self.assertEqual((screen.width_in_pixels, screen.height_in_pixels, screen.root_depth), (1280, 800, 24))
            connection.close()
        finally:
            xvfb.stop(server)
        self.assertIsNotNone(server.poll())

    def test_a_failure_and_a_server_that_never_gets_ready_are_reported_in_time(self):
        with tempfile.TemporaryDirectory() as folder:
            # An Xvfb that starts and never writes its display number.
            with open(os.path.join(folder, "Xvfb"), "w") as fake:
                fake.write("#!/bin/sh\necho $$ >\"$(dirname \"$0\")/pid\"\nexec sleep 60\n")
            os.chmod(os.path.join(folder, "Xvfb"), 0o755)
            cases = [
                # (why, PATH, screen, what the message holds)
                ("Xvfb refuses its arguments: its own words are passed on", os.environ["PATH"], "bogus",
                 "Invalid screen configuration"),
                ("the server never says it is ready", folder + os.pathsep + os.environ["PATH"], "640x480x24",
                 "Xvfb did not start"),
            ]
            saved_path = os.environ["PATH"]
            for why, path, screen, said in cases:
                with self.subTest(why):
                    os.environ["PATH"] = path
                    began = time.monotonic()
                    try:
                        with self.assertRaises(xvfb.NotStarted) as raised:
                            xvfb.start(screen, timeout=2)
                    finally:
                        os.environ["PATH"] = saved_path
                    self.assertLess(time.monotonic() - began, 10)
                    self.assertIn(said, str(raised.exception))
            with open(os.path.join(folder, "pid")) as pid:
                self.assertFalse(running(int(pid.read())), "the server that never got ready is still running")


class Command(unittest.TestCase):
    def test_prints_the_display_and_stops_the_server_on_sigterm(self):
        starter = subprocess.Popen([STARTER, "640x480x24"], stdout=subprocess.PIPE, text=True)
        try:
            display = starter.stdout.readline().strip()
            self.assertRegex(display, r"^:\d+$")
            xdisplay.Display(display).close()
            servers = subprocess.run(["pgrep", "-P", str(starter.pid)], capture_output=True, text=True).stdout.split()
            self.assertEqual(len(servers), 1)
            starter.send_signal(signal.SIGTERM)
            self.assertEqual(starter.wait(timeout=10), 0)
            self.assertFalse(running(int(servers[0])), "Xvfb outlived its starter")
        finally:
            if starter.poll() is None:
                starter.kill()
                starter.wait()

    def test_a_server_that_does_not_start_prints_no_display_and_exits_1(self):
        finished = subprocess.run([STARTER, "bogus"], capture_output=True, text=True, timeout=30)
        self.assertEqual(finished.returncode, 1)
        self.assertEqual(finished.stdout, "")
        self.assertIn("Invalid screen configuration", finished.stderr)


if __name__ == "__main__":
    unittest.main()
