"""Runs a command RUNS times and prints the medians of its CPU ms, peak resident kB and wall ms.

Usage: medians.py RUNS COMMAND... (output of the command is discarded).
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    runs, command = int(sys.argv[1]), sys.argv[2:]
    cpu, rss, wall = [], [], []
    for _ in range(runs):
        start = time.monotonic()
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(proc.pid, 0)
        wall.append((time.monotonic() - start) * 1000)
        cpu.append((usage.ru_utime + usage.ru_stime) * 1000)
        rss.append(usage.ru_maxrss)
    print(f"{statistics.median(cpu):.1f} {statistics.median(rss):.0f} {statistics.median(wall):.1f}")


main()
