#!/usr/bin/env python3
"""Runs a command a number of times and prints the median of its peak
resident memory in KiB (the kernel's high-water mark of the child)."""
import os
import statistics
import subprocess
import sys

runs = int(sys.argv[1])
command = sys.argv[2:]
peaks = []
for _ in range(runs):
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_RDWR)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execvp(command[0], command)
    _, _, usage = os.wait4(pid, 0)
    peaks.append(usage.ru_maxrss)
print(int(statistics.median(peaks)))
