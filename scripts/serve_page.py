#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1 as a static server should: a file's gzipped copy beside
it (velqorn-bbq.wasm.gz) goes to browsers that accept gzip, with Content-Encoding: gzip and the
file's own type (application/wasm for the program), so the download is a third of the size; and a
part of a file asked for by its byte range is answered with that part (Safari plays a video only
from a server that does)."""

import argparse
import functools
import http.server
import os
import re


class FilePart:
    """The `length` bytes of an open file from its position, read as a file to its end."""

    def __init__(self, file, length):
        self.file = file
        self.left = length

    def read(self, size=-1):
        size = self.left if size < 0 else min(size, self.left)
        data = self.file.read(size)
        self.left -= len(data)
        return data

    def close(self):
        self.file.close()


def byte_range(header, size):
    """The first and last byte of a single range header such as "bytes=0-1023", "bytes=500-" or
    "bytes=-500" in a file of `size` bytes; None for a header this server does not answer in parts."""
    found = re.fullmatch(r"bytes=(\d*)-(\d*)", header.strip())
    if not found or found.groups() == ("", ""):
        return None
    first, last = found.groups()
    if not first:
        return max(0, size - int(last)), size - 1
    return int(first), min(int(last), size - 1) if last else size - 1


class PrecompressedHandler(http.server.SimpleHTTPRequestHandler):
    """SimpleHTTPRequestHandler that answers with NAME.gz, when there is one, to a gzip client."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        compressed = path + ".gz"
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if self.headers.get("Range") and os.path.isfile(path) and not os.path.isfile(compressed):
            return self.send_part(path)
        if not (accepts_gzip and os.path.isfile(path) and os.path.isfile(compressed)):
            return super().send_head()
        body = open(compressed, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return body

    def send_part(self, path):
        """The part of the file the request's range asks for (the whole file for a range this
        server does not answer in parts)."""
        body = open(path, "rb")
        size = os.fstat(body.fileno()).st_size
        part = byte_range(self.headers["Range"], size)
        if part is None:
            body.close()
            return super().send_head()
        first, last = part
        if first >= size or first > last:
            body.close()
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        body.seek(first)
        self.send_response(206)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
        self.send_header("Content-Length", str(last - first + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.end_headers()
        return FilePart(body, last - first + 1)

    def log_message(self, format, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(format, *args)


def serve(folder, port, quiet=False):
    """A threading server for `folder` on 127.0.0.1:`port` (0: any free port); not yet started."""
    handler = functools.partial(PrecompressedHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the built page's folder")
    parser.add_argument("port", type=int, nargs="?", default=8000)
    args = parser.parse_args()
    with serve(args.folder, args.port) as server:
        print(f"The show's page: http://127.0.0.1:{args.port}/ (Ctrl-C stops the server)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
