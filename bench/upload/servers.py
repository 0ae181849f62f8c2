#!/usr/bin/python3
"""Loopback servers for the upload benchmark: an FTP server (pyftpdlib) with one user whose home is
FOLDER, and an HTTP sink that stores each POST body as FOLDER/<last path segment>.body. Prints
"ftp PORT" and "http PORT", then serves until stdin closes."""
import http.server
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

folder = sys.argv[1]


class Sink(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        name = os.path.basename(self.path) or "upload"
        length = int(self.headers.get("Content-Length", "0"))
        with open(os.path.join(folder, name + ".body"), "wb") as out:
            left = length
            while left > 0:
                chunk = self.rfile.read(min(left, 1 << 20))
                if not chunk:
                    break
                out.write(chunk)
                left -= len(chunk)
        body = b"OK"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


authorizer = DummyAuthorizer()
authorizer.add_user("bench", "bench", folder, perm="elradfmw")
handler = FTPHandler
handler.authorizer = authorizer
handler.banner = "upload benchmark"
ftp = FTPServer(("127.0.0.1", 0), handler)
httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Sink)
threading.Thread(target=ftp.serve_forever, daemon=True).start()
threading.Thread(target=httpd.serve_forever, daemon=True).start()
print("ftp", ftp.socket.getsockname()[1], flush=True)
print("http", httpd.server_address[1], flush=True)
sys.stdin.read()
