#!/usr/bin/env python3
"""The page's own server answers a part of a file by its byte range, exactly, as Safari needs to
play the show's video (its first question is for bytes 0-1), and the whole file without one."""

import os
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402

VIDEO = bytes(range(256)) * 4  # 1024 bytes, each position's byte telling where it was

# What, the Range header (None: no range), the status, the Content-Range, the bytes answered.
CASES = [
    ("the whole file", None, 200, None, VIDEO),
    ("Safari's first question", "bytes=0-1", 206, "bytes 0-1/1024", VIDEO[0:2]),
    ("a middle part", "bytes=100-199", 206, "bytes 100-199/1024", VIDEO[100:200]),
    ("from a byte to the end", "bytes=1000-", 206, "bytes 1000-1023/1024", VIDEO[1000:]),
    ("the last bytes", "bytes=-24", 206, "bytes 1000-1023/1024", VIDEO[1000:]),
    ("past the end: cut to the file", "bytes=1000-5000", 206, "bytes 1000-1023/1024", VIDEO[1000:]),
    ("starting past the end", "bytes=1024-", 416, "bytes */1024", b""),
]


def answer(url, byte_range):
    request = urllib.request.Request(url, headers={"Range": byte_range} if byte_range else {})
    try:
        with urllib.request.urlopen(request) as response:
            return response.status, response.headers.get("Content-Range"), response.read()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.headers.get("Content-Range"), refused.read()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "velqorn-bbq.mp4"), "wb") as video:
            video.write(VIDEO)
        with PageServer(folder) as server:
            for what, byte_range, status, content_range, body in CASES:
                got = answer(server.url + "velqorn-bbq.mp4", byte_range)
                if got != (status, content_range, body):
                    failures.append(f"{what} ({byte_range}): answered {got[:2]} with {len(got[2])} bytes, "
                                    f"not {status} {content_range} with {len(body)}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
