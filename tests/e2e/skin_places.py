"""Where the skin puts the main window's controls, as the program itself computes it: the places
`cadenzo-cli skin check` prints for the window "Cadenzo" at its starting size."""
import re
import subprocess

_WINDOW = re.compile(r'^window "([^"]+)": \d+ control\(s\); places at (\d+)x(\d+)')
_CONTROL = re.compile(r"^\s+(\w+)\s+(\S+)\s+(-?\d+),(-?\d+) (\d+)x(\d+)")


class SkinPlaces:
    def __init__(self, cli, skin_dir, window="Cadenzo"):
        out = subprocess.run([cli, "skin", "check", skin_dir], capture_output=True, text=True).stdout
        self.size = None
        self._by_id = {}
        current = None
        for line in out.splitlines():
            m = _WINDOW.match(line)
            if m:
                current = m.group(1)
                if current == window:
                    self.size = (int(m.group(2)), int(m.group(3)))
                continue
            m = _CONTROL.match(line)
            if m and current == window and m.group(2) != "-":
                name = m.group(2).split("=")[0]
                self._by_id[name] = tuple(int(m.group(i)) for i in range(3, 7))
        if self.size is None:
            raise RuntimeError("skin check printed no window %r:\n%s" % (window, out))

    def place(self, control_id, scale=1.0):
        """(x, y, width, height) of the control in window pixels at a scale factor."""
        x, y, w, h = self._by_id[control_id]
        return (round(x * scale), round(y * scale), round(w * scale), round(h * scale))
