"""A local proxy that puts scripts at the top of every HTML page it forwards, for a browser whose
driver cannot run scripts before a page's own. Everything else (status, type, length, bytes)
passes as the server sent it, so the page's failure paths behave as without the proxy."""

import gzip
import http.client
import http.server
import threading
import urllib.error
import urllib.parse
import urllib.request

# Keeps what the console would show as errors (the page's console.error, uncaught exceptions and
# rejections, resources that failed to load) in window.velqornConsoleErrors.
CONSOLE_HOOK = """
window.velqornConsoleErrors = [];
const velqornConsoleError = console.error.bind(console);
console.error = (...parts) => { window.velqornConsoleErrors.push(parts.join(' ')); velqornConsoleError(...parts); };
addEventListener('error', (event) => window.velqornConsoleErrors.push(
    event.message || 'failed to load ' + (event.target.src || event.target.href)), true);
addEventListener('unhandledrejection', (event) => window.velqornConsoleErrors.push('Uncaught (in promise) ' + event.reason));
"""


class PreloadProxy:
    """Forwards to the origin of the last URL routed through it; route(url) gives the URL to load."""

    def __init__(self):
        self.sources = []
        self.origin = None
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                proxy._forward(self)

            def log_message(self, format, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def add(self, source):
        self.sources.append(source)

    def route(self, url):
        parts = urllib.parse.urlsplit(url)
        self.origin = f"{parts.scheme}://{parts.netloc}"
        return parts._replace(netloc=f"127.0.0.1:{self.server.server_address[1]}").geturl()

    def _with_preload(self, html):
        scripts = "".join(f"<script>{source}</script>" for source in self.sources).encode()
        head = html.lower().find(b"<head>")
        at = head + len(b"<head>") if head >= 0 else 0
        return html[:at] + scripts + html[at:]

    def _forward(self, handler):
        asked = {name: value for name, value in handler.headers.items() if name.lower() not in ("host", "connection")}
        try:
            request = urllib.request.Request(self.origin + handler.path, headers=asked)
            response = urllib.request.urlopen(request, timeout=60)
        except urllib.error.HTTPError as error:
            response = error
        with response:
            length = response.headers.get("Content-Length")
            try:
                body = response.read()
            except http.client.IncompleteRead as cut:  # a file cut off stays cut off
                body = cut.partial
            else:
                if response.headers.get("Content-Type", "").startswith("text/html"):
                    if response.headers.get("Content-Encoding") == "gzip":
                        body = gzip.decompress(body)
                        del response.headers["Content-Encoding"]
                    body = self._with_preload(body)
                length = str(len(body))
            handler.send_response(response.status)
            for name, value in response.headers.items():
                if name.lower() not in ("content-length", "connection", "transfer-encoding", "date", "server"):
                    handler.send_header(name, value)
            if length is not None:
                handler.send_header("Content-Length", length)
            handler.send_header("Connection", "close")
            handler.end_headers()
            handler.wfile.write(body)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
