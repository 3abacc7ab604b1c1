#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1 as a static server should: a file's gzipped copy beside
it (velqorn-bbq.wasm.gz) goes to browsers that accept gzip, with Content-Encoding: gzip and the
file's own type (application/wasm for the program), so the download is a third of the size."""

import argparse
import functools
import http.server
import os


class PrecompressedHandler(http.server.SimpleHTTPRequestHandler):
    """SimpleHTTPRequestHandler that answers with NAME.gz, when there is one, to a gzip client."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        compressed = path + ".gz"
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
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
