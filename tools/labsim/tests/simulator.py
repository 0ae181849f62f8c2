"""Starts the simulator on free ports for one test class and talks to it like a client would."""
import configparser
import ftplib
import hashlib
import http.client
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
LABSIM = os.path.join(os.path.dirname(HERE), "labsim")
SOURCE_CONFIG = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HERE))), "data", "kvr.ini")

sys.path.insert(0, os.path.dirname(HERE))
from labsimlib.config import LabConfig  # noqa: E402


def config_path():
    program = os.environ.get("KVR_PROGRAM_DIR")
    if program and os.path.isfile(os.path.join(program, "kvr.ini")):
        return os.path.join(program, "kvr.ini")
    return SOURCE_CONFIG


def md5u(text):
    return hashlib.md5(text.encode("cp1252")).hexdigest().upper()


def md5l(text):
    return hashlib.md5(text.encode("cp1252")).hexdigest()


def query(*pairs, encode=True):
    """A query text from (key, value) pairs in order; encode=False pastes the values as they are."""
    return "&".join("%s=%s" % (k, urllib.parse.quote(v.encode("cp1252"), safe="@,.-_") if encode else v) for k, v in pairs)


def multipart(parts):
    """A multipart/form-data body from (name, filename or None, data bytes) triples."""
    boundary = "----labsim" + uuid.uuid4().hex
    out = []
    for name, filename, data in parts:
        head = 'Content-Disposition: form-data; name="%s"' % name
        if filename is not None:
            head += '; filename="%s"\r\nContent-Type: application/octet-stream' % filename
        out.append(b"--" + boundary.encode() + b"\r\n" + head.encode("utf-8") + b"\r\n\r\n" + data + b"\r\n")
    out.append(b"--" + boundary.encode() + b"--\r\n")
    return "multipart/form-data; boundary=" + boundary, b"".join(out)


class Reply:
    def __init__(self, code, body, headers):
        self.code = code
        self.body = body
        self.headers = headers

    @property
    def text(self):
        return self.body.decode("utf-8")

    def xml(self):
        import xml.etree.ElementTree as ET
        return ET.fromstring(self.body)

    def field(self, tag):
        node = self.xml().find(tag)
        return None if node is None else (node.text or "")


class SimulatorTestCase(unittest.TestCase):
    """One simulator per test class with a fresh state folder; faults and lab data are cleared per test."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="labsim-test-")
        cls.state = os.path.join(cls.tmp, "state")
        cls.config = LabConfig.load(config_path())
        cls.proc = subprocess.Popen(
            ["/usr/bin/python3", LABSIM, "--state", cls.state, "--port", "0", "--port", "0", "--config",
             config_path(), "--watch-stdin"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = cls.proc.stdout.readline()
        if not line:
            raise RuntimeError("labsim did not start")
        cls.info = json.loads(line)
        cls.service_port, cls.upload_port = cls.info["ports"]
        cls.urls = cls.info["urls"]

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdin.close()
        cls.proc.stdout.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.control("DELETE", "faults")
        with open(os.path.join(self.state, "lab.json"), "w") as f:
            f.write("{}")

    # plumbing
    def request(self, method, path, body=None, headers=None, port=None, timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", port or self.service_port, timeout=timeout)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            resp = conn.getresponse()
            return Reply(resp.status, resp.read(), resp.headers)
        finally:
            conn.close()

    def get(self, key, q="", port=None, **kw):
        return self.request("GET", self.urls[key] + ("?" + q if q else ""), port=port, **kw)

    def post_form(self, key, q, parts, port=None):
        ctype, body = multipart(parts)
        return self.request("POST", self.urls[key] + "?" + q, body=body, headers={"Content-Type": ctype},
                            port=port)

    def control(self, method, what, change=None):
        body = json.dumps(change).encode() if change is not None else None
        reply = self.request(method, "/_labsim/" + what, body=body)
        self.assertEqual(200, reply.code, reply.text)
        return json.loads(reply.body)

    def faults(self, **change):
        return self.control("POST", "faults", change)

    def lab(self, **change):
        return self.control("POST", "lab", change)

    def log(self):
        path = os.path.join(self.state, "requests.jsonl")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def log_mark(self):
        return len(self.log())

    def log_since(self, mark):
        return self.log()[mark:]

    # lab conversations
    MAIL = "kunde@example.com"

    def prepare(self, mail=None, kind="F", size="120", port=None):
        mail = self.MAIL if mail is None else mail
        q = query(("mode", "prepare"), ("mail", mail), ("files", "2"), ("size", size), ("dist", "KVR"),
                  ("znr", "0007"), ("hnr", "0012"), ("type", kind), ("value", "12,5"), ("articles", "3"),
                  ("key", md5u((mail or "notavailable")[:5] + "prepare" + size)))
        reply = self.get("order", q, port=port)
        self.assertEqual("OK", reply.field("status"), reply.text)
        return reply.field("ordernr")

    def order_mode(self, mode, nr, mail=None, server="2"):
        mail = self.MAIL if mail is None else mail
        return self.get("order", query(("mode", mode), ("mail", mail), ("server", server), ("order", nr),
                                       ("key", md5u(mail[:5] + mode + nr))))

    def session(self, nr, mail=None, stop=False, port=None):
        mail = self.MAIL if mail is None else mail
        pairs = [("order", nr), ("mail", mail), ("key", md5u(nr + self.config.ftp_separator + mail))]
        if stop:
            pairs.append(("action", "stop"))
        return self.get("prepareftp", query(*pairs), port=port or self.upload_port)

    def ftp(self, user, password):
        client = ftplib.FTP(timeout=10)
        try:
            client.connect("127.0.0.1", self.upload_port)
            client.login(user, password)
        except BaseException:
            client.close()
            raise
        return client

    def order_dir(self, nr):
        return os.path.join(self.state, "orders", nr)
