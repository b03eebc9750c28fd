"""Runs a command RUNS times and prints the medians of its CPU ms, peak resident kB and wall ms.

Usage: medians.py RUNS COMMAND... (output of the command is discarded, but for the first run's
standard output, which goes to the file MEDIANS_OUT names, if any). With TOGETHER=1 in the
environment the runs start at once: for long, mostly idle runs such as paced playback, whose CPU
time the operating system accounts per process all the same.
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    runs, command = int(sys.argv[1]), sys.argv[2:]
    together = os.environ.get("TOGETHER") == "1"
    cpu, rss, wall = [], [], []
    keep = os.environ.get("MEDIANS_OUT")

    def start():
        nonlocal keep
        out = open(keep, "wb") if keep else subprocess.DEVNULL
        keep = None
        started = time.monotonic(), subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL)
        if out is not subprocess.DEVNULL:
            out.close()
        return started

    def finish(began, proc):
        _, status, usage = os.wait4(proc.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"medians: {' '.join(command)} failed")
        wall.append((time.monotonic() - began) * 1000)
        cpu.append((usage.ru_utime + usage.ru_stime) * 1000)
        rss.append(usage.ru_maxrss)

    if together:
        for began, proc in [start() for _ in range(runs)]:
            finish(began, proc)
    else:
        for _ in range(runs):
            finish(*start())
    print(f"{statistics.median(cpu):.1f} {statistics.median(rss):.0f} {statistics.median(wall):.1f}")


main()
