#!/usr/bin/env python3
"""Desktop smoke test: the built app in a real X window (Xvfb), driven with real X
input (xdotool), checked from screenshots of the screen (xwd) and from the app's own
state dump (rwa_app --dump-state). It looks for what only a real window shows:

  - the toast after a registration goes away;
  - a clicked form field takes the text typed;
  - the invitation sheet's "取消" closes the sheet (and selects no tab under it);
  - the expired dates show their tip row below the navigation bar;
  - the run command: a road that stops ends the app non-zero, and --open with an
    unknown screen lists the screens and ends non-zero.

Usage: desktop_smoke_test.py PATH_TO_RWA_APP SCREENSHOT_DIR
Needs Xvfb, xdotool and xwd (tools/install-deps.sh installs them). Set RWA_SMOKE_ONLY
to a comma-separated list of check names to run only those. Every wait is for
a real event, with a bounded time-out.
"""
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

APP = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2])

# A check whose fix has not landed yet: name -> the reason it is off.
DISABLED = {}


class CheckFailed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise CheckFailed(what)


def wait_for(probe, timeout, interval=0.3):
    """Calls probe until it returns something true or `timeout` seconds pass; returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


# ---- screenshots -----------------------------------------------------------------

class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            f.write(chunk(b"IEND", b""))


def read_xwd(data):
    """A 24/32-bit ZPixmap XWD dump (xwd -root) as RGB."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    ncolors = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise CheckFailed("unexpected xwd format %d / %d bpp" % (pixmap_format, bits_per_pixel))
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rgb = bytearray(width * height * 3)
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        for x in range(width):
            v = int.from_bytes(line[x * step:(x + 1) * step], order)
            i = (y * width + x) * 3
            rgb[i] = (v & red_mask) >> rs
            rgb[i + 1] = (v & green_mask) >> gs
            rgb[i + 2] = (v & blue_mask) >> bs
    return Picture(width, height, bytes(rgb))


# ---- the X server, the app and the input ------------------------------------------

class Desktop:
    def __init__(self, work):
        self.work = work
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "480x760x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.xvfb.kill()
            raise CheckFailed("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        tag = "%d-%d" % (os.getpid(), int(time.time()))
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ)
        for name in ("RWA_SHOTS_DIR", "RWA_API_ROOT", "RWA_BACKUP_ROOT", "RWA_IMAGE_ROOT", "WAYLAND_DISPLAY",
                     "QT_LOGGING_RULES"):
            self.env.pop(name, None)
        # The exit status is the app's own: the X libraries' leftovers at exit are no leak
        # report of this test's.
        asan = [o for o in self.env.get("ASAN_OPTIONS", "").split(":") if o and not o.startswith("detect_leaks=")]
        self.env.update({
            "ASAN_OPTIONS": ":".join(asan + ["detect_leaks=0"]),
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": runtime,
            "RWA_INSTANCE_SOCKET": "rwa-smoke-app-" + tag,
            "RWA_PUSH_SOCKET": "rwa-smoke-push-" + tag,
            "RWA_CREDENTIALS": "memory",
            "RWA_DATA_DIR": os.path.join(work, "data"),
        })
        self.shots = 0
        self.dumps = 0

    def close(self):
        self.xvfb.terminate()
        try:
            self.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=30)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.1)  # the pointer's arrival is an event of its own before the press
        self.xdotool("click", "1")

    def type(self, text):
        self.xdotool("type", "--delay", "80", text)

    def wheel_down(self, x, y, notches):
        self.xdotool("mousemove", "--sync", x, y)
        for _ in range(notches):
            self.xdotool("click", "5")

    def screenshot(self, name):
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.display],
                              check=True, capture_output=True, timeout=30).stdout
        picture = read_xwd(data)
        self.shots += 1
        path = os.path.join(SHOTS, "%02d-%s.png" % (self.shots, name))
        picture.save_png(path)
        print("  screenshot %s" % path, flush=True)
        return picture

    def dump(self):
        """The running app's state dump (app/StateDump.h), or None when none came."""
        self.dumps += 1
        path = os.path.join(self.work, "dump-%d.json" % self.dumps)
        subprocess.run([APP, "--dump-state", path], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(path), 10, 0.1):
            return None
        with open(path, encoding="utf-8") as f:
            return json.load(f)


class App:
    """The app, started with `args` on the desktop; its output is kept and printed."""

    def __init__(self, desktop, name, args, env=None):
        self.name = name
        self.lines = []
        # A group of its own: the web engine's helper processes end with the app when it is
        # stopped, and none is left holding its output or the machine.
        self.process = subprocess.Popen([APP] + args, env=env or desktop.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.lines.append(line)
            print("  [%s] %s" % (self.name, line), flush=True)

    def output(self):
        return "\n".join(self.lines)

    def wait_line(self, needle, timeout):
        return wait_for(lambda: any(needle in l for l in self.lines) or self.process.poll() is not None, timeout) \
            and any(needle in l for l in self.lines)

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def _signal_group(self, sig):
        try:
            os.killpg(self.process.pid, sig)
        except ProcessLookupError:
            pass

    def stop(self):
        if self.process.poll() is None:
            self._signal_group(signal.SIGTERM)
            if self.wait_exit(20) is None:
                self._signal_group(signal.SIGKILL)
                self.process.wait()
        self._signal_group(signal.SIGKILL)  # helpers left by an app that ended by itself
        self.reader.join(5)


def widgets(dump, **match):
    """The dump's widgets whose fields hold the given values (`text_has` / `in_has`: contains)."""
    found = []
    for w in dump.get("widgets", []) if dump else []:
        ok = True
        for key, value in match.items():
            if key == "text_has":
                ok = ok and value in w.get("text", "")
            elif key == "in_has":
                ok = ok and value in w.get("in", [])
            elif key == "class_has":
                ok = ok and value in w.get("class", "")
            else:
                ok = ok and w.get(key) == value
        if ok:
            found.append(w)
    return found


def centre(w):
    return w["x"] + w["w"] // 2, w["y"] + w["h"] // 2


def open_screen(desktop, screen):
    app = App(desktop, screen, ["--open", screen])
    expect(app.wait_line("the screen is on the window", 240), "%s did not open:\n%s" % (screen, app.output()))
    time.sleep(0.5)  # the window's last paint after the push
    return app


# ---- the checks ----------------------------------------------------------------------

def check_open_unknown_screen(desktop):
    app = App(desktop, "open-unknown", ["--open", "NoSuchScreen"])
    rc = app.wait_exit(120)
    app.stop()
    expect(rc is not None and rc > 0, "--open NoSuchScreen should end non-zero (exit %s)" % rc)
    for name in ("AuthentiController", "DatingArrangeController", "TabBarController"):
        expect(name in app.output(), "--open NoSuchScreen should list %s:\n%s" % (name, app.output()))


def check_stopped_road_ends_non_zero(desktop):
    # The roads' service is out of reach: the sign-in cannot reach the tab bar. The port
    # stays bound here, never listening, until the app has ended: a port let go could be
    # taken meanwhile by another program on a busy machine (another test's service with
    # the same sample member, say), and the road would then walk to its end.
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        dead = "http://127.0.0.1:%d" % s.getsockname()[1]
        env = dict(desktop.env, RWA_API_ROOT=dead, RWA_BACKUP_ROOT=dead, RWA_IMAGE_ROOT=dead + "/img")
        app = App(desktop, "stopped-road", ["--road", "login"], env)
        # A loaded machine (the whole suite under the sanitizers) slows the start and the
        # web engine several times over: the bound is for a road that never ends.
        ended = wait_for(lambda: app.process.poll() is not None or any("the road is done" in l for l in app.lines),
                         300, 0.5)
        rc = app.process.poll()
        app.stop()
    expect("the road is done" not in app.output(),
           "the road walked to its end against a service that should be out of reach:\n%s" % app.output())
    expect(ended and rc is not None and rc > 0,
           "a road that stops should end the app non-zero (exit %s):\n%s" % (rc, app.output()))
    expect("stopped" in app.output(), "the app should say where the road stopped:\n%s" % app.output())


def check_toast_goes_after_registration(desktop):
    app = App(desktop, "register", ["--road", "register"])
    try:
        expect(app.wait_line("the road is done", 300), "the registration road did not finish:\n%s" % app.output())
        dump = desktop.dump()
        expect(dump is not None, "no state dump came")
        expect(dump.get("tab", -1) >= 0, "the registration should end on the tab bar (top %s)" % dump.get("top"))
        # A toast lasts a few seconds, whatever happened on the screen meanwhile.
        gone = wait_for(lambda: not widgets(desktop.dump(), text_has="登录成功"), 15, 1.0)
        desktop.screenshot("after-registration")
        expect(gone, "the toast \"登录成功\" is still on screen 15 s after the registration ended")
    finally:
        app.stop()


def check_form_fields_take_a_click(desktop):
    # The sample member is verified: the password reset is a form it can open.
    app = open_screen(desktop, "ForgetPasswordViewController")
    try:
        # The code first: the phone field, which holds the focus when the screen
        # opens, must then take it back with a click.
        for placeholder, typed in (("请输入验证码", "123456"), ("请输入手机号", "13800000000")):
            dump = desktop.dump()
            fields = [w for w in widgets(dump, placeholder=placeholder) if w["shown"] > 0.5]
            expect(fields, "no field \"%s\" on screen" % placeholder)
            field = fields[0]
            desktop.click(*centre(field))
            desktop.type(typed)
            took = wait_for(lambda: [w for w in widgets(desktop.dump(), placeholder=placeholder, name=field["name"])
                                     if w.get("text") == typed and w.get("focus")], 10, 0.5)
            desktop.screenshot("form-" + field["name"])
            expect(took, "the field \"%s\" did not take the click and the text \"%s\"" % (placeholder, typed))
    finally:
        app.stop()


def check_invitation_sheet_cancel(desktop):
    # The sheet over a tab screen: the proposals tab, its first member's invitation.
    app = open_screen(desktop, "DatingController")
    try:
        invite = wait_for(lambda: [w for w in widgets(desktop.dump(), name="considerImgView") if w["shown"] > 0.5],
                          30, 0.5)
        expect(invite, "no invitation button on the proposals tab")
        time.sleep(1.0)  # the member's photos settle
        tab = desktop.dump()["tab"]
        desktop.click(*centre(invite[0]))
        # The sheet slides up: its row is clicked once it is wholly on screen, as a member would.
        cancel = wait_for(lambda: [w for w in widgets(desktop.dump(), text="取消", in_has="inviteSheet")
                                   if w["shown"] > 0.99], 10, 0.5)
        desktop.screenshot("invitation-sheet")
        expect(cancel, "the invitation sheet did not show a \"取消\" row")
        desktop.click(*centre(cancel[0]))
        closed = wait_for(lambda: not widgets(desktop.dump(), name="inviteSheet"), 10, 0.5)
        dump = desktop.dump()
        desktop.screenshot("invitation-sheet-cancelled")
        expect(dump["tab"] == tab, "the click on \"取消\" selected tab %s (was %s)" % (dump["tab"], tab))
        expect(closed, "\"取消\" did not close the invitation sheet")
        expect(dump["top"].endswith("DatingController"), "the proposals should stay on top (top %s)" % dump["top"])
    finally:
        app.stop()


def check_expired_tip_row(desktop):
    tip = "以下是你或对方未及时处理而失效的约会"
    app = open_screen(desktop, "DatingArrangeController")
    try:
        tables = wait_for(lambda: [w for w in widgets(desktop.dump(), class_has="DatingArrangeCell") if w["shown"] > 0.9],
                          20, 0.5)
        expect(tables, "no row of the arrangement list on screen")
        link = []
        for _ in range(12):
            dump = desktop.dump()
            link = [w for w in widgets(dump, name="loseEffectiveLbl") if w["shown"] > 0.9]
            if link:
                break
            desktop.wheel_down(*centre(tables[0]), 5)
            time.sleep(0.5)
        expect(link, "the link to the expired dates did not scroll into view")
        # A member clicks once the list has come to rest: a press on a list still gliding
        # or springing back stops it, as a touch does, instead of clicking.
        def resting_link():
            first = [w for w in widgets(desktop.dump(), name="loseEffectiveLbl") if w["shown"] > 0.9]
            time.sleep(0.3)
            second = [w for w in widgets(desktop.dump(), name="loseEffectiveLbl") if w["shown"] > 0.9]
            same = first and second and (first[0]["x"], first[0]["y"]) == (second[0]["x"], second[0]["y"])
            return second if same else None
        link = wait_for(resting_link, 20, 0.2)
        expect(link, "the list did not come to rest with the link to the expired dates in view")
        desktop.click(*centre(link[0]))
        expect(wait_for(lambda: (desktop.dump() or {}).get("top", "").endswith("DatingTableController"), 20, 0.5),
               "the link did not open the expired dates")
        rows = wait_for(lambda: widgets(desktop.dump(), text=tip), 20, 0.5)
        time.sleep(0.8)  # the push has finished
        dump = desktop.dump()
        rows = widgets(dump, text=tip)
        picture = desktop.screenshot("expired-dates")
        expect(rows, "no tip row \"%s\"" % tip)
        row = rows[0]
        window = [w for w in dump["widgets"] if not w["in"]][0]
        expect(row["y"] >= window["y"] + 64, "the tip row starts at %d, under the navigation bar (window top %d)"
               % (row["y"], window["y"]))
        expect(row["shown"] > 0.99, "the tip row is covered (%.0f%% shown)" % (100 * row["shown"]))
        # On the screen: the row's text is drawn there (dark strokes on a light row).
        dark = 0
        for y in range(max(row["y"], 0), min(row["y"] + row["h"], picture.height)):
            for x in range(max(row["x"], 0), min(row["x"] + row["w"], picture.width)):
                r, g, b = picture.pixel(x, y)
                dark += (r * 299 + g * 587 + b * 114) // 1000 < 150
        expect(dark >= 20, "no text on the screen where the tip row should be (%d dark pixels)" % dark)
    finally:
        app.stop()


CHECKS = [
    ("open-unknown-screen", check_open_unknown_screen),
    ("stopped-road-ends-non-zero", check_stopped_road_ends_non_zero),
    ("toast-goes-after-registration", check_toast_goes_after_registration),
    ("form-fields-take-a-click", check_form_fields_take_a_click),
    ("invitation-sheet-cancel", check_invitation_sheet_cancel),
    ("expired-tip-row", check_expired_tip_row),
]


def main():
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if not shutil.which(tool)]
    if missing:
        print("missing %s: run tools/install-deps.sh" % ", ".join(missing))
        return 1
    os.makedirs(SHOTS, exist_ok=True)
    only = [name for name in os.environ.get("RWA_SMOKE_ONLY", "").split(",") if name]
    failed = []
    with tempfile.TemporaryDirectory(prefix="rwa-smoke-") as work:
        desktop = Desktop(work)
        try:
            for name, check in CHECKS:
                if only and name not in only:
                    continue
                if name in DISABLED:
                    print("DISABLED %s: %s" % (name, DISABLED[name]), flush=True)
                    continue
                print("--- %s" % name, flush=True)
                started = time.monotonic()
                try:
                    check(desktop)
                    print("ok %s (%.0f s)" % (name, time.monotonic() - started), flush=True)
                except (CheckFailed, subprocess.SubprocessError, OSError, KeyError, IndexError) as e:
                    print("FAIL %s: %s" % (name, e), flush=True)
                    failed.append(name)
        finally:
            desktop.close()
    print("screenshots in %s" % SHOTS)
    if failed:
        print("failed: %s" % ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
