"""The HTTP side: parses a request, applies the fault switches, asks the services and logs the exchange."""
import json
import re
import socket
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from .services import Answer


def _text(raw):
    try:
        return raw.decode("cp1252")
    except UnicodeDecodeError:
        return raw.decode("latin-1")


def parse_query(raw):
    """Query pairs in order; values are percent-encoded bytes of Windows-1252, "+" is a blank."""
    pairs = []
    for part in raw.split("&") if raw else []:
        if part:
            k, _, v = part.partition("=")
            pairs.append((_text(urllib.parse.unquote_to_bytes(k.replace("+", " "))),
                          _text(urllib.parse.unquote_to_bytes(v.replace("+", " ")))))
    return pairs


def _header_param(header, name):
    m = re.search(r';\s*%s="((?:[^"\\]|\\.)*)"' % name, header) or re.search(r";\s*%s=([^;\s]+)" % name, header)
    if not m:
        return None
    raw = m.group(1).encode("latin-1", "replace")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return _text(raw)


def parse_multipart(ctype, body):
    """The parts of a multipart/form-data body, in order: name, filename (None for fields), ctype, data."""
    m = re.search(r'boundary="?([^";]+)"?', ctype)
    if not m:
        raise ValueError("multipart without boundary")
    delimiter = b"\r\n--" + m.group(1).encode("latin-1")
    segments = (b"\r\n" + body).split(delimiter)
    parts = []
    for seg in segments[1:]:
        if seg.startswith(b"--"):
            return parts
        if not seg.startswith(b"\r\n"):
            raise ValueError("malformed part")
        head, sep, data = seg[2:].partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("part without header end")
        headers = {}
        for line in head.decode("latin-1").split("\r\n"):
            k, _, v = line.partition(":")
            headers[k.strip().lower()] = v.strip()
        disposition = headers.get("content-disposition", "")
        parts.append({"name": _header_param(disposition, "name"), "filename": _header_param(disposition, "filename"),
                      "ctype": headers.get("content-type"), "data": data})
    raise ValueError("multipart body without final delimiter")


def classify(key, method, q):
    """The fine service name that fault switches and the log use."""
    if key == "order":
        return "order." + q.get("mode", "")
    if key == "upload":
        return "upload" if method == "POST" else "upload.check"
    if key == "prepareftp":
        return "prepareftp.stop" if "action" in q else "prepareftp"
    if key in ("plugindownload", "bon"):
        return key + "." + q.get("mode", "")
    return key


MAX_BODY = 1 << 30


def body_length(text, base):
    """A length of a body or a chunk: digits of `base` only, at most MAX_BODY."""
    if isinstance(text, bytes):
        text = text.decode("latin-1")
    text = text.strip()
    digits = "0123456789abcdefABCDEF" if base == 16 else "0123456789"
    if not text or any(c not in digits for c in text):
        raise ValueError("malformed length %r" % text)
    length = int(text, base)
    if length > MAX_BODY:
        raise ValueError("length %d too large" % length)
    return length


class Request:
    """One parsed lab request."""

    def __init__(self, method, path, query, host, port):
        self.method = method
        self.path = path
        self.query = query
        self.q = {}
        for k, v in query:
            self.q.setdefault(k, v)
        self.host = host
        self.port = port
        self.parts = []
        self.service = ""
        self.decoded = {}


class PortContext:
    """What a handler knows of the port it was accepted on."""

    def __init__(self, lab, port):
        self.lab = lab
        self.port = port


class LabHttpHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KalvaroLab/1.0"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def do_HEAD(self):
        self.serve("HEAD")

    def do_DELETE(self):
        self.serve("DELETE")

    def read_body(self):
        """The request body; raises ValueError when a length or a chunk size is malformed or too large."""
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            chunks = []
            while True:
                size = body_length(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = body_length(self.headers.get("Content-Length") or "0", 10)
        return self.rfile.read(length) if length else b""

    def send_answer(self, answer, reason=None, head_only=False):
        self.close_connection = True
        self.send_response(answer.code, reason)
        self.send_header("Content-Type", answer.ctype)
        self.send_header("Content-Length", str(len(answer.body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if not head_only:
            self.wfile.write(answer.body)

    def serve(self, method):
        lab = self.server.lab
        port = self.server.port
        split = urllib.parse.urlsplit(self.path)
        try:
            body = self.read_body()
        except ValueError as e:
            self.send_answer(Answer(str(e), code=400, ctype="text/plain"))
            return
        if split.path.startswith("/_labsim/"):
            return self.control(lab, split.path, method, body)
        query = parse_query(split.query)
        req = Request(method, split.path, query, self.headers.get("Host", ""), port)
        entry = {"proto": "http", "port": port, "method": method, "path": split.path, "rawquery": split.query,
                 "query": dict(req.q), "querykeys": [k for k, _ in query]}
        key = lab.route(split.path)
        if key is None:
            entry.update(service=None, http=404, status="404", error="no lab service at this path")
            lab.state.log(entry)
            self.send_answer(Answer("no lab service at " + split.path, code=404, ctype="text/plain"))
            return
        req.service = classify(key, method, req.q)
        entry["service"] = req.service
        ctype = self.headers.get("Content-Type", "")
        if body and ctype.lower().startswith("multipart/form-data"):
            try:
                req.parts = parse_multipart(ctype, body)
            except ValueError as e:
                entry.update(http=400, status="400", error=str(e))
                lab.state.log(entry)
                self.send_answer(Answer(str(e), code=400, ctype="text/plain"))
                return
            entry["form"] = {p["name"]: _text(p["data"]) for p in req.parts if p["filename"] is None}
            entry["files"] = [{"field": p["name"], "filename": p["filename"], "size": len(p["data"]),
                               "type": p["ctype"]} for p in req.parts if p["filename"] is not None]
            entry["parts"] = [p["name"] for p in req.parts]
        elif body:
            entry["bodysize"] = len(body)

        stall = lab.fault_value("stall", req.service)
        if stall:
            entry["fault"] = "stalled"
            until = time.monotonic() + float(stall)
            while time.monotonic() < until and lab.fault_value("stall", req.service):
                time.sleep(0.05)
        if lab.fault_value("drop", req.service):
            entry.update(fault="dropped", http=None, status=None)
            lab.state.log(entry)
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return

        answer = lab.services.dispatch(req)
        reason = None
        if lab.fault_value("notxml", req.service):
            answer = Answer("<html><body>Interner Fehler des Labors", ctype="text/html", status="notxml")
            entry["fault"] = "notxml"
        code = lab.fault_value("httpcode", req.service)
        if code:
            answer.code = int(code)
            reason = ""
            entry["fault"] = "httpcode"
        entry.update(http=answer.code, status=answer.status)
        if answer.error:
            entry["error"] = answer.error
        if req.decoded:
            entry["decoded"] = req.decoded
        # Logged before the answer leaves: a client that has its answer finds the request in the log, and
        # the requests of one client are logged in the order it sent them.
        lab.state.log(entry)
        self.send_answer(answer, reason, head_only=(method == "HEAD"))

    def control(self, lab, path, method, body):
        """/_labsim/faults and /_labsim/lab: GET shows, POST merges a JSON change, DELETE clears."""
        try:
            change = json.loads(body.decode("utf-8")) if body else {}
            if not isinstance(change, dict):
                raise ValueError("a JSON object is expected")
            if path == "/_labsim/faults":
                value = {"GET": lab.state.faults, "POST": lambda: lab.state.change_faults(change),
                         "DELETE": lambda: (lab.state.clear_faults(), {})[1]}[method]()
            elif path == "/_labsim/lab":
                value = {"GET": lab.data, "POST": lambda: lab.state.change_lab(change)}[method]()
            elif path == "/_labsim/records" and method == "GET":
                value = lab.state.records()
            else:
                raise KeyError(path)
            answer = Answer(json.dumps(value, ensure_ascii=False, sort_keys=True), ctype="application/json")
        except KeyError:
            answer = Answer("no control request %s %s" % (method, path), code=404, ctype="text/plain")
        except ValueError as e:
            answer = Answer(str(e), code=400, ctype="text/plain")
        self.send_answer(answer)
