"""Watches an X server from outside a program for the moment it has drawn a window.

A probe client (libX11 and the DAMAGE extension through ctypes, nothing to build)
listens for the top-level windows made on the server, asks the server for a damage
report on each, and at every report reads the window's pixels back (XGetImage): the
program's frame counts as drawn when a grid of points over the window shows the
reference picture. The time is the report's arrival, read before the pixels are
checked. Used by coldstart.sh.
"""
import ctypes
import os
import select
import time

_x = ctypes.CDLL("libX11.so.6")
_xd = ctypes.CDLL("libXdamage.so.1")
c_ulong, c_int, c_uint, c_void_p = ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p
_x.XOpenDisplay.restype = c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = c_ulong
_x.XDefaultRootWindow.argtypes = [c_void_p]
_x.XSelectInput.argtypes = [c_void_p, c_ulong, ctypes.c_long]
_x.XConnectionNumber.argtypes = [c_void_p]
_x.XPending.argtypes = [c_void_p]
_x.XNextEvent.argtypes = [c_void_p, c_void_p]
_x.XFlush.argtypes = [c_void_p]
_x.XSync.argtypes = [c_void_p, c_int]
_x.XCloseDisplay.argtypes = [c_void_p]
_x.XGetImage.restype = c_void_p
_x.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
_x.XDestroyImage.argtypes = [c_void_p]
_x.XGetGeometry.argtypes = [c_void_p, c_ulong] + [ctypes.POINTER(c_ulong)] + [ctypes.POINTER(c_int)] * 2 + [ctypes.POINTER(c_uint)] * 4
_x.XGetClassHint.argtypes = [c_void_p, c_ulong, c_void_p]
_x.XFree.argtypes = [c_void_p]
_xd.XDamageQueryExtension.argtypes = [c_void_p, ctypes.POINTER(c_int), ctypes.POINTER(c_int)]
_xd.XDamageCreate.restype = c_ulong
_xd.XDamageCreate.argtypes = [c_void_p, c_ulong, c_int]
_xd.XDamageSubtract.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong]
_xd.XDamageDestroy.argtypes = [c_void_p, c_ulong]

_ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)(lambda d, e: 0)  # a window gone: no exit
_x.XSetErrorHandler.argtypes = [c_void_p]
_x.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, c_void_p))

SUBSTRUCTURE_NOTIFY = 1 << 19
CREATE_NOTIFY, DESTROY_NOTIFY, CONFIGURE_NOTIFY = 16, 17, 22
Z_PIXMAP, REPORT_RAW_RECTANGLES, ALL_PLANES = 2, 0, 0xFFFFFFFF


class _XImage(ctypes.Structure):
    _fields_ = [("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", c_int), ("bitmap_unit", c_int),
                ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
                ("bytes_per_line", c_int), ("bits_per_pixel", c_int)]


class _XClassHint(ctypes.Structure):
    _fields_ = [("res_name", c_void_p), ("res_class", c_void_p)]


class Probe:
    GRID_X, GRID_Y = 24, 40

    def __init__(self, display):
        self.dpy = _x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        base, err = c_int(), c_int()
        if not _xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(err)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_notify = base.value
        self.root = _x.XDefaultRootWindow(self.dpy)
        _x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY)
        _x.XSync(self.dpy, 0)
        self.fd = _x.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)
        self.windows = {}  # window -> damage
        self.sizes = {}  # window -> its size as last made or configured
        self.drawn = {}  # watched window -> the server's time of its last drawing over most of it
        self.clients = set()  # windows known to be a program's (not the window manager's frames)

    def _is_client(self, window):
        """Whether the window names its program (WM_CLASS), as a program's top-level
        window does before it is mapped; the window manager's frames do not."""
        if window in self.clients:
            return True
        hint = _XClassHint()
        if not _x.XGetClassHint(self.dpy, window, ctypes.byref(hint)):
            return False
        for p in (hint.res_name, hint.res_class):
            if p:
                _x.XFree(p)
        self.clients.add(window)
        return True

    def _size(self, window):
        root, x, y = c_ulong(), c_int(), c_int()
        w, h, bw, depth = c_uint(), c_uint(), c_uint(), c_uint()
        if not _x.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                               ctypes.byref(w), ctypes.byref(h), ctypes.byref(bw), ctypes.byref(depth)):
            return 0, 0
        return w.value, h.value

    def grid(self, window, min_size=(300, 600)):
        """The window's pixels at the grid's points, or None (unmapped, gone, too small,
        not a program's window)."""
        if not self._is_client(window):
            return None
        w, h = self._size(window)
        if w < min_size[0] or h < min_size[1]:
            return None
        ptr = _x.XGetImage(self.dpy, window, 0, 0, w, h, ALL_PLANES, Z_PIXMAP)
        if not ptr:
            return None
        img = ctypes.cast(ptr, ctypes.POINTER(_XImage)).contents
        try:
            if img.bits_per_pixel != 32:
                return None
            stride, data = img.bytes_per_line, img.data
            points = []
            for j in range(self.GRID_Y):
                y = 2 + (h - 4) * j // (self.GRID_Y - 1)
                for i in range(self.GRID_X):
                    x = 2 + (w - 4) * i // (self.GRID_X - 1)
                    o = y * stride + x * 4
                    points.append((data[o], data[o + 1], data[o + 2]))
            return (w, h, points)
        finally:
            _x.XDestroyImage(ptr)

    @staticmethod
    def likeness(a, b, tolerance=24):
        """The share of the grid's points where two grids agree."""
        if a is None or b is None or a[:2] != b[:2]:
            return 0.0
        same = sum(1 for p, q in zip(a[2], b[2]) if max(abs(p[k] - q[k]) for k in range(3)) <= tolerance)
        return same / len(a[2])

    def forget_windows(self):
        for damage in self.windows.values():
            _xd.XDamageDestroy(self.dpy, damage)
        self.windows.clear()
        self.clients.clear()
        self.sizes.clear()
        self.drawn.clear()
        _x.XSync(self.dpy, 0)
        self._drain()

    def _drain(self):
        while _x.XPending(self.dpy):
            _x.XNextEvent(self.dpy, self.event)

    def _watch(self, window):
        if window not in self.windows:
            self.windows[window] = _xd.XDamageCreate(self.dpy, window, REPORT_RAW_RECTANGLES)
            _x.XFlush(self.dpy)

    @staticmethod
    def server_time(ms):
        """A time of the X server (milliseconds of the monotonic clock, 32 bits, as Xvfb
        stamps its events) on the clock of time.monotonic()."""
        now = int(time.monotonic() * 1000)
        return (now - ((now - ms) & 0xFFFFFFFF)) / 1000

    def _read_events(self, min_size):
        """Reads what the server has sent: watches each window of at least `min_size`
        made (or grown) on the root, notes for each watched window the server's time of
        its last drawing that covered most of it, and returns the windows damaged."""
        damaged = set()
        while _x.XPending(self.dpy):
            _x.XNextEvent(self.dpy, self.event)
            raw = self.event.raw
            kind = int.from_bytes(raw[0:4], "little")
            if kind in (CREATE_NOTIFY, CONFIGURE_NOTIFY):
                window = int.from_bytes(raw[40:48], "little")
                w, h = int.from_bytes(raw[56:60], "little"), int.from_bytes(raw[60:64], "little")
                self.sizes[window] = (w, h)
                if w >= min_size[0] and h >= min_size[1] and window not in self.windows:
                    self._watch(window)
                    damaged.add(window)  # drawn before its report was asked for?
            elif kind == DESTROY_NOTIFY:
                self.windows.pop(int.from_bytes(raw[40:48], "little"), None)
            elif kind == self.damage_notify:
                window = int.from_bytes(raw[32:40], "little")
                if window not in self.windows:
                    continue
                damaged.add(window)
                stamp = int.from_bytes(raw[56:64], "little")
                aw, ah = int.from_bytes(raw[68:70], "little"), int.from_bytes(raw[70:72], "little")
                w, h = self.sizes.get(window, (0, 0))
                if aw * ah * 10 >= w * h * 9:
                    self.drawn[window] = stamp
        return damaged

    def wait(self, done, alive, timeout_s=30.0, poll_s=0.02, min_size=(300, 600)):
        """Waits for `done(window, grid)` to hold on a watched window, checked at each of
        its damage reports (and on a poll every `poll_s`, for a frame drawn before its
        report was asked for). Returns (time, window, grid, by poll) or None when
        `alive()` turns false or the time runs out. The time (on time.monotonic()'s
        clock) is the server's own stamp of the last drawing over most of the window
        reported by the time the pixels were read: the drawing that put the picture
        there (the window's program draws a frame in one piece)."""
        deadline = time.perf_counter() + timeout_s
        next_poll = time.perf_counter() + poll_s
        while time.perf_counter() < deadline:
            if not alive():
                return None
            if not _x.XPending(self.dpy):
                select.select([self.fd], [], [], max(0.0, min(poll_s, next_poll - time.perf_counter())))
            damaged = self._read_events(min_size)
            by_poll = False
            if not damaged and time.perf_counter() >= next_poll:
                damaged = set(self.windows)
                by_poll = True
            if time.perf_counter() >= next_poll:
                next_poll = time.perf_counter() + poll_s
            for window in damaged:
                g = self.grid(window)
                if g and done(window, g):
                    self._read_events(min_size)  # the drawing's own report may have come with the pixels
                    if window not in self.drawn:
                        return time.monotonic(), window, g, True
                    return self.server_time(self.drawn[window]), window, g, by_poll
        return None
