#!/usr/bin/python3
"""Asks the Linux show for its counters line again and again and stamps each line as it appears.

    sample_counters.py PID LOG SECONDS OUT

Each line of OUT is "<wall clock when the line appeared> <monotonic clock then> <the counters line>",
the second so that a line stamped by the monotonic clock (heard_at_s) can be placed on the wall
clock. The show prints the
line at the end of a frame; the next request is sent as soon as a line appears, so there is one
line a frame. The file is polled, not waited on, so a line is stamped within a millisecond.
"""
import os
import signal
import sys
import time

PREFIX = b"velqorn-bbq counters:"
POLL_SECONDS = 0.001
GIVE_UP_SECONDS = 5.0


def main():
    pid, log_path, seconds, out_path = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]), sys.argv[4]
    end = time.time() + seconds
    with open(log_path, "rb") as log, open(out_path, "w") as out:
        log.seek(0, os.SEEK_END)
        pending = b""
        while time.time() < end:
            try:
                os.kill(pid, signal.SIGUSR1)
            except ProcessLookupError:
                sys.exit("sample_counters: the show is gone")
            asked = time.time()
            line = None
            while line is None and time.time() - asked < GIVE_UP_SECONDS:
                pending += log.read()
                while b"\n" in pending:
                    first, pending = pending.split(b"\n", 1)
                    if first.startswith(PREFIX):
                        line = first
                if line is None:
                    time.sleep(POLL_SECONDS)
            if line is not None:
                out.write(f"{time.time():.6f} {time.clock_gettime(time.CLOCK_MONOTONIC):.6f} {line.decode()}\n")


if __name__ == "__main__":
    main()
