import ftplib
import http.client
import io
import json
import os
import socket
import time

from tests.simulator import SimulatorTestCase, md5l, query


class FaultSwitchTest(SimulatorTestCase):
    def load(self, port=None):
        return self.get("check", port=port).field("load")

    def test_load_per_port_and_by_file(self):
        self.faults(load={str(self.upload_port): 95})
        self.assertEqual(("10", "95"), (self.load(), self.load(self.upload_port)))
        with open(os.path.join(self.state, "faults.json"), "w") as f:  # the file switch, without a request
            json.dump({"load": {"*": 91}}, f)
        self.assertEqual(("91", "91"), (self.load(), self.load(self.upload_port)))

    def test_non_ok_status_and_not_xml(self):
        nr = self.prepare()
        self.faults(status={"order.start": "FAILED"})
        self.assertEqual("FAILED", self.order_mode("start", nr).field("status"))
        self.assertEqual("OK", self.order_mode("finish", nr).field("status"))
        self.faults(notxml=["prepareftp"])
        reply = self.session(nr)
        self.assertFalse(reply.text.startswith("<?xml"))
        self.faults(httpcode={"check": 500})
        self.assertEqual(500, self.get("check").code)

    def test_refused_and_dropped_connections(self):
        self.faults(refuse=[self.upload_port])
        self.wait_until(lambda: not self.connects(self.upload_port))
        with self.assertRaises(ConnectionRefusedError):
            self.load(self.upload_port)
        self.faults(refuse=None, drop=["check"])
        self.wait_until(lambda: self.connects(self.upload_port))
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.load()
        self.assertEqual("dropped", self.log()[-1]["fault"])

    @staticmethod
    def connects(port):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=2).close()
            return True
        except ConnectionRefusedError:
            return False

    def wait_until(self, probe):
        for _ in range(400):  # up to 20 s: a loaded machine may be slow to apply a switch
            if probe():
                return
            time.sleep(0.05)
        self.fail("the switch did not take effect")

    def test_stall_holds_the_answer_until_cleared(self):
        self.faults(stall={"check": 30})
        with self.assertRaises(socket.timeout):
            self.get("check", timeout=0.5)
        self.faults(stall=None)
        self.assertEqual("10", self.load())

    def test_ftp_faults(self):
        nr = self.prepare()
        password = self.session(nr).field("data")
        self.faults(ftpdropstor=1)
        client = self.ftp(nr, password)
        with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
            client.storbinary("STOR 1-a.jpg", io.BytesIO(b"a" * 1000))
        client.close()
        self.faults(truncate=1, lose=0)
        client = self.ftp(nr, password)  # reconnects; the switch was used up
        client.storbinary("STOR 1-a.jpg", io.BytesIO(b"a" * 1000))
        self.faults(lose=1)
        client.storbinary("STOR 2-b.jpg", io.BytesIO(b"b" * 1000))
        client.storbinary("STOR 3-c.jpg", io.BytesIO(b"c" * 1000))
        listing = {line.split()[-1]: int(line.split()[4]) for line in self.lines(client)}
        client.quit()
        self.assertEqual({"1-a.jpg": 500, "3-c.jpg": 1000}, listing)
        self.assertEqual({"ftpdropstor": 0, "truncate": 0, "lose": 0}, self.control("GET", "faults"))

    def test_an_answered_request_is_already_in_the_log(self):
        for i in range(20):
            self.get("check", query(("n", str(i))))
            last = self.log()[-1]
            self.assertEqual(("check", {"n": str(i)}), (last["service"], last["query"]))
        nr = self.prepare()
        password = self.session(nr).field("data")
        client = self.ftp(nr, password)
        self.faults(truncate=1)
        client.storbinary("STOR 1-a.jpg", io.BytesIO(b"a" * 1000))
        # the "226" came back: the fault has been applied and logged, before any further command
        self.assertEqual(500, os.path.getsize(os.path.join(self.order_dir(nr), "1-a.jpg")))
        last = self.log()[-1]
        self.assertEqual(("received", "truncated", 1000), (last.get("event"), last.get("fault"), last.get("size")))
        client.quit()

    @staticmethod
    def lines(client):
        out = []
        client.retrlines("LIST", out.append)
        return out

    def test_http_upload_truncated_shows_in_the_check(self):
        nr = self.prepare(kind="H")
        self.faults(truncate=1)
        self.post_form("upload", query(("id", nr)), [("file", "a.jpg", b"z" * 800), ("filename", None, b"1-a.jpg")],
                       port=self.upload_port)
        check = self.get("upload", query(("id", nr), ("action", "check"),
                                         ("key", md5l(self.config.http_check_prefix + nr))), port=self.upload_port)
        self.assertEqual("400", check.xml().find("files/file").get("size"))

    def test_ftp_connection_dropped_before_the_greeting(self):
        self.faults(drop=["ftp"])
        with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
            with ftplib.FTP() as client:
                client.connect("127.0.0.1", self.upload_port, timeout=5)


class MalformedBodyTest(SimulatorTestCase):
    def raw(self, head):
        with socket.create_connection(("127.0.0.1", self.service_port), timeout=10) as sock:
            sock.sendall(("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n" % (self.urls["check"], head)).encode())
            answer = b""
            while True:
                data = sock.recv(65536)
                if not data:
                    return answer
                answer += data

    def test_malformed_length_is_answered_400_and_the_simulator_stays_up(self):
        for head in ("Content-Length: abc\r\n", "Content-Length: -100\r\n",
                     "Content-Length: 99999999999999999999999\r\n",
                     "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "Transfer-Encoding: chunked\r\n\r\n-5\r\n"):
            with self.subTest(head=head):
                self.assertTrue(self.raw(head).startswith(b"HTTP/1.1 400 "))
                self.assertEqual(200, self.get("check").code)
