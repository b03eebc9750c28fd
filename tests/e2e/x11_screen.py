"""Pixels of a window, clicks and a window manager's close, straight from libX11 through ctypes.

A spawned screenshot tool costs tens of milliseconds a picture; reading a control's rectangle here
costs well under one, so a change on the screen can be timed to a few milliseconds; likewise a
click sent here is on the server when the call returns, where a spawned xdotool needs tens of
milliseconds (over a hundred on a loaded machine) before its click leaves.
"""
import ctypes

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_ZPIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF
_CLIENT_MESSAGE = 33


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the rest (the function table) is not read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XGetImage.restype = ctypes.POINTER(_XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


# A window that went away between two looks is an error reply, which Xlib's default handler answers
# by ending the process; here it only makes that look come back empty.
@_ERROR_HANDLER
def _ignore_error(display, event):
    return 0


_x11.XSetErrorHandler(_ignore_error)


class Picture:
    """The pixels of a rectangle (32 bits each), compared byte for byte."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def __eq__(self, other):
        return isinstance(other, Picture) and self.data == other.data

    def __hash__(self):
        return hash(self.data)

    def changed_pixels(self, other):
        if other is None or len(other.data) != len(self.data):
            return self.width * self.height
        return sum(1 for i in range(0, len(self.data), 4) if self.data[i:i + 3] != other.data[i:i + 3])

    def distinct_colours(self):
        return len({self.data[i:i + 3] for i in range(0, len(self.data), 4)})


class Screen:
    def __init__(self, display_name):
        self._display = _x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open the X display %s" % display_name)

    def close(self):
        if self._display:
            _x11.XCloseDisplay(self._display)
            self._display = None

    def grab(self, window, rect):
        """The rectangle (x, y, width, height, in the window's pixels) as a Picture, or None when the
        window is not viewable or the rectangle leaves it."""
        x, y, w, h = rect
        image = _x11.XGetImage(self._display, window, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError("only 32-bit visuals are read (Xvfb -screen 0 WxHx24 gives them)")
            rows = [ctypes.string_at(ctypes.addressof(im.data.contents) + row * im.bytes_per_line, w * 4)
                    for row in range(h)]
            return Picture(w, h, b"".join(rows))
        finally:
            _x11.XDestroyImage(image)

    def close_window(self, window):
        """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
        protocols = _x11.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        delete = _x11.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.l[0] = delete
        _x11.XSendEvent(self._display, window, 0, 0, ctypes.byref(event))
        _x11.XSync(self._display, 0)

    # Clicks and keys go through the XTEST extension, as xdotool sends them; each call returns once the
    # X server has them, so that what follows can be timed from there.
    def click(self):
        """A left click where the pointer is."""
        for down in (1, 0):
            _xtst.XTestFakeButtonEvent(self._display, 1, down, 0)
        _x11.XSync(self._display, 0)

    def key(self, name):
        """A key pressed and released (an X keysym name such as "b"), to the window under the pointer."""
        code = _x11.XKeysymToKeycode(self._display, _x11.XStringToKeysym(name.encode()))
        for down in (1, 0):
            _xtst.XTestFakeKeyEvent(self._display, code, down, 0)
        _x11.XSync(self._display, 0)
