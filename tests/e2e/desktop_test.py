#!/usr/bin/env python3
"""`cadenzo` end to end on a real X display: the window, the lyrics in time on its pixels, clicks,
the media controls on the bus, one instance, quitting and restoring, lyrics fetched from a lyrics
server, and clicks answered while songs start over a big lyrics folder and a stalled server.

Times with an aim (the window mapped within 2 s, a click answered within 100 ms) are printed; they
fail only past the aim times CADENZO_E2E_SLACK (default 5), so that a loaded machine does not fail
them. Run one case: desktop_test.py -v DemoSong
"""
import contextlib
import os
import re
import shutil
import subprocess
import time
import unittest

from desktop_session import SLACK, SOURCE, Desktop, report, wait_for

WINDOW_AIM_S = 2.0
CLICK_AIM_S = 0.1


def lrc_times(path):
    """The line times (ms) of an LRC file and whether each line is timed word by word."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for text in f:
            m = re.match(r"\[(\d+):(\d+(?:\.\d+)?)\](.*)", text)
            if m:
                lines.append((round((int(m.group(1)) * 60 + float(m.group(2))) * 1000), "<" in m.group(3)))
    return lines


def lyrics_around_lines(test, player, times, around=700):
    """The lyrics area `around` ms before and after each line time (ms of the play position)."""
    shots = []
    for at in times:
        pair = []
        for target in (at - around, at + around):
            reached = player.wait_position(target, 15)
            test.assertIsNotNone(reached, "the position never reached %d ms" % target)
            test.assertLess(reached, target + around // 2, "too late for the picture at %d ms" % target)
            pair.append(player.grab("ID_WORK_AREA"))
            test.assertIsNotNone(pair[-1], "the window is gone")
        shots.append(tuple(pair))
    return shots


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, *args):
        """The program started with args; its window mapped and its media controls on the bus."""
        player = self.desktop.start(*args)
        self.addCleanup(self._stop, player)
        mapped = player.wait_window(WINDOW_AIM_S * SLACK)
        self.assertIsNotNone(mapped, "no window within %.0f s\n%s" % (WINDOW_AIM_S * SLACK, player.output()))
        self.assertTrue(player.wait_bus(), "no media controls on the bus\n" + player.output())
        return player, mapped

    @contextlib.contextmanager
    def running(self, *args):
        """start() for a part of a case: the program is stopped when the part ends, whatever happened."""
        player, mapped = self.start(*args)
        try:
            yield player, mapped
        finally:
            self._stop(player)

    def _stop(self, player):
        if player.proc.poll() is None:
            player.terminate()
            if player.wait_exit(10) is None:
                player.proc.kill()
                player.proc.wait()

    def wait_title(self, player, part, timeout=10):
        """Waits until the playing song's title holds part (case aside); returns the metadata."""
        found = wait_for(lambda: part.lower() in str(player.metadata().get("xesam:title", "")).lower(), timeout, 0.1)
        self.assertTrue(found, "title never held %r: %r\n%s" % (part, player.metadata(), player.output()))


class DemoSong(DesktopTest):
    def test_window_lyrics_pause_bus_and_a_later_start(self):
        music = self.desktop.folder("music")
        song = os.path.join(music, "cadenzo-demo.wav")
        subprocess.run(["bash", os.path.join(SOURCE, "tools", "make_demo_song.sh"), song], check=True)
        lrc = shutil.copy(os.path.join(SOURCE, "data", "demo", "cadenzo-demo.lrc"), music)
        other = self.desktop.song("Second Song.wav", 30)

        player, mapped = self.start(song)
        report("window mapped %.0f ms after the start (aim < %.0f ms)" % (mapped * 1000, WINDOW_AIM_S * 1000))
        self.assertLess(mapped, WINDOW_AIM_S * SLACK)

        # The default style glides and sings word by word, so the area moves all the time: what is
        # checked is that it differs across each line's time and that each line shows a picture of its own.
        times = [at for at, _ in lrc_times(lrc)[1:]]
        shots = lyrics_around_lines(self, player, times)
        for at, (before, after) in zip(times, shots):
            with self.subTest(line_at_ms=at):
                self.assertNotEqual(before, after, "the lyrics area did not change at %d ms" % at)
        self.assertEqual(len({after for _, after in shots}), len(times), "two lines looked the same")
        report("the lyrics area changed at each of %d lines" % len(times))

        # A click on the play/pause button pauses: the position stops, the button shows it.
        player.hover("ID_PLAYPAUSE")
        playing_look = player.wait_still("ID_PLAYPAUSE")
        at_click = player.position_ms()
        player.click("ID_PLAYPAUSE")
        self.assertTrue(wait_for(lambda: player.status() == "Paused", 5, 0.05), "not paused: " + str(player.status()))
        # What the sound card already holds is played out first (up to its 300 ms buffer).
        time.sleep(0.8)
        stopped_at = player.position_ms()
        report("the position ran on %d ms after the click on pause" % (stopped_at - at_click))
        self.assertLess(abs(player.moving()), 50)
        self.assertNotEqual(player.wait_still("ID_PLAYPAUSE"), playing_look, "the button looks the same paused")

        # PlayPause on the bus resumes; Metadata names the song and its length.
        self.assertTrue(player.call("PlayPause"))
        self.assertTrue(wait_for(lambda: player.status() == "Playing", 5, 0.05))
        self.assertGreater(player.moving(), 300)
        meta = player.metadata()
        self.assertIn("demo", str(meta.get("xesam:title", "")).lower(), meta)
        self.assertAlmostEqual(meta.get("mpris:length", 0) / 1e6, 19.2, delta=0.2)

        # A later start hands its file over and ends; the first instance plays it.
        status, said, seconds = self.desktop.run_program(other)
        report("a later start handed its file over and ended in %.0f ms" % (seconds * 1000))
        self.assertEqual(status, 0, said)
        self.wait_title(player, "Second Song")
        self.assertTrue(wait_for(lambda: player.status() == "Playing", 5, 0.05))
        self.assertIsNone(player.proc.poll(), "the first instance ended")


class LyricsHoldStill(DesktopTest):
    def test_plain_styles_change_at_line_times_only(self):
        # Lines without word timing shown plainly: the styles that neither glide nor fade (the text style
        # does not follow the song at all) hold still
        # between two lines.
        # (Before its first line a style may already show it, so the changes are looked for from the
        # second line on.)
        times = [1000, 3000, 5000, 7000]
        music = self.desktop.folder("music")
        song = self.desktop.song("Still Lines.wav", 10)
        with open(os.path.join(music, "Still Lines.lrc"), "w") as f:
            f.writelines("[00:%05.2f]Line number %d stands still\n" % (at / 1000, i) for i, at in enumerate(times))
        self.desktop.set_int("Display", "LyricsDisplayOpt", 0)
        styles = {0: "LyricShowSingleRow", 5: "LyricShowVobSub"}
        for style, name in styles.items():
            self.desktop.set_int("Cadenzo", "LrcDisplayStyle", style)
            with self.subTest(style=name), self.running(song) as (player, _):
                shots = lyrics_around_lines(self, player, times[1:])
                for at, (before, after) in zip(times[1:], shots):
                    self.assertNotEqual(before, after, "%s did not change at %d ms" % (name, at))
                for i in range(len(shots) - 1):
                    self.assertEqual(shots[i][1], shots[i + 1][0],
                                     "%s moved between %d and %d ms" % (name, times[i + 1], times[i + 2]))


class QuitAndRestore(DesktopTest):
    def test_each_way_of_quitting_saves_the_list_and_the_next_start_restores_it(self):
        first = self.desktop.song("Alpha Song.wav", 30)
        second = self.desktop.song("Beta Song.wav", 30)
        ways = {
            "SIGTERM": lambda p: p.terminate(),
            "window manager's close": lambda p: p.close_window(),
            "quit button": lambda p: p.click("ID_QUIT"),
        }
        for way, quit_by in ways.items():
            with self.subTest(way=way):
                home = self.desktop.folder("home-" + way.split()[0].strip("'").lower())
                self.desktop.env["CADENZO_HOME"] = home
                self.desktop.set_int("Cadenzo", "StartPlayAtStartup", 1)
                with self.running(first, second) as (player, _):
                    self.wait_title(player, "Alpha Song")
                    self.assertTrue(player.call("Next"))
                    self.wait_title(player, "Beta Song")
                    quit_by(player)
                    self.assertEqual(player.wait_exit(15), 0, player.output())
                with self.running() as (again, _):
                    self.wait_title(again, "Beta Song")
                    self.assertTrue(wait_for(lambda: again.status() == "Playing", 5, 0.05))
                    self.assertTrue(again.call("Previous"))
                    self.wait_title(again, "Alpha Song")
                    again.terminate()
                    self.assertEqual(again.wait_exit(15), 0, again.output())


class OnlineLyrics(DesktopTest):
    def test_a_song_without_lyrics_gets_them_from_the_server_unasked(self):
        # Each answer waits, so that the search prompt is on the screen before the lyrics come.
        record = os.path.join(self.desktop.dir, "search.xml")
        port = self.desktop.lyrics_server("--misbehave=delay", "--delay=1.5", "--record", record)
        self.desktop.set_int("Cadenzo", "Port", port)
        song = self.desktop.song("The Harbour Lights - Evening Tide.wav", 20)

        player, _ = self.start(song)
        prompt = player.wait_still("ID_WORK_AREA", quiet=0.3)
        self.assertIsNotNone(prompt)
        changed = wait_for(lambda: player.grab("ID_WORK_AREA") != prompt, 20, 0.05)
        self.assertTrue(changed, "the lyrics area still shows the prompt\n" + player.output())
        saved = os.path.join(self.desktop.home, "Lyrics", "evening-tide.lrc")
        self.assertTrue(wait_for(lambda: os.path.exists(saved), 10, 0.1), "nothing saved\n" + player.output())
        with open(record, "rb") as f:
            self.assertIn(b"Evening Tide", f.read())
        report("lyrics fetched and shown %.1f s into the song" % (player.position_ms() / 1000))

        # They are shown in time: the area changes at the second line (5.5 s).
        at = 5500
        if player.position_ms() < at - 700:
            player.wait_position(at - 700, 10)
            before = player.grab("ID_WORK_AREA")
            player.wait_position(at + 700, 10)
            self.assertNotEqual(player.grab("ID_WORK_AREA"), before, "the lyrics did not move at 5.5 s")


class Responsiveness(DesktopTest):
    """Clicks on the repeat button timed to the first changed pixel, while songs start with 50,000 files
    in the lyrics folder and a lyrics server that never answers."""

    def setUp(self):
        super().setUp()
        folder = self.desktop.folder("lyrics")
        t0 = time.monotonic()
        for i in range(50000):
            os.close(os.open(os.path.join(folder, "Artist %05d - Title %05d.lrc" % (i % 977, i)), os.O_CREAT | os.O_WRONLY))
        report("made 50,000 lyrics files in %.1f s" % (time.monotonic() - t0))
        self.desktop.set_text("SearverFodler", "LyricFolder0", folder)
        self.desktop.set_int("SearverFodler", "IncluedSub0", 1)
        self.desktop.set_int("Cadenzo", "Port", self.desktop.stalled_server())
        self.songs = [self.desktop.song("Nobody Knows - Song %d.wav" % i, 40) for i in range(1, 4)]

    def clicks(self, player, keys):
        """For each key (None: none) the time from a click right behind it to the button's change."""
        answers = []
        for key in keys:
            # The pointer leaves and comes back between clicks, as a hand does: the skin's buttons
            # take a second click on the same spot only after the pointer moved.
            player.hover("ID_TXT_TITLE")
            player.hover("ID_LOOP")
            before = player.wait_still("ID_LOOP", quiet=0.15)
            if key:
                self.desktop.screen.key(key)
            t = time.monotonic()
            self.desktop.screen.click()
            answered = wait_for(lambda: player.grab("ID_LOOP") != before, 10, 0.001)
            answers.append(time.monotonic() - t if answered else float("inf"))
        return answers

    def test_clicks_answered_while_the_first_song_starts(self):
        player, mapped = self.start(*self.songs)
        report("window mapped %.0f ms after the start (aim < %.0f ms)" % (mapped * 1000, WINDOW_AIM_S * 1000))
        answers = self.clicks(player, [None] * 4)
        report("click to changed pixels as the first song starts: %s ms (aim < %.0f ms)" %
               (", ".join("%.0f" % (a * 1000) for a in answers), CLICK_AIM_S * 1000))
        self.assertLess(max(answers), CLICK_AIM_S * SLACK, player.output())

    def test_clicks_answered_while_songs_change(self):
        player, _ = self.start(*self.songs)
        # Each click right behind a key that changes the song (B next, Z previous: the window's own
        # keys), so that it waits behind whatever the song change does on the window's thread.
        keys = ["b", "z", "b", "z"]
        answers = self.clicks(player, keys)
        report("click to changed pixels right behind a song change: %s ms (aim < %.0f ms)" %
               (", ".join("%.0f" % (a * 1000) for a in answers), CLICK_AIM_S * 1000))
        self.assertLess(max(answers), CLICK_AIM_S * SLACK, player.output())


if __name__ == "__main__":
    unittest.main()
