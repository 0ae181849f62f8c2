import ftplib
import io
import os

from tests.simulator import SimulatorTestCase, md5l, md5u, query


class FtpOrderTest(SimulatorTestCase):
    def test_whole_ftp_order(self):
        nr = self.prepare(kind="F")
        self.assertEqual("OK", self.order_mode("start", nr).field("status"))
        reply = self.session(nr)
        self.assertEqual("OK", reply.field("status"))
        password = reply.field("data")
        self.assertTrue(password)

        images = {"1-urlaub.jpg": os.urandom(70000), "2-strand.jpg": b"\xff\xd8" + os.urandom(1000)}
        client = self.ftp(nr, password)
        self.assertEqual("/", client.pwd())
        for name, data in images.items():
            client.storbinary("STOR " + name, io.BytesIO(data))
        listing = []
        client.retrlines("LIST", listing.append)
        sizes = {line.split()[-1]: int(line.split()[4]) for line in listing}
        self.assertEqual({n: len(d) for n, d in images.items()}, sizes)
        client.storbinary("STOR %s.tmp" % nr, io.BytesIO(b"order description"))
        client.rename("%s.tmp" % nr, "%s.dsc" % nr)
        client.quit()

        for name, data in images.items():
            with open(os.path.join(self.order_dir(nr), name), "rb") as f:
                self.assertEqual(data, f.read())
        self.assertTrue(os.path.isfile(os.path.join(self.order_dir(nr), nr + ".dsc")))
        self.assertFalse(os.path.exists(os.path.join(self.order_dir(nr), nr + ".tmp")))
        self.assertEqual("OK", self.order_mode("finish", nr).field("status"))
        self.assertEqual("OK", self.session(nr, stop=True).field("status"))

        # a stopped session no longer logs in
        with self.assertRaises(ftplib.error_perm):
            self.ftp(nr, password)
        events = [(e.get("command"), e.get("event"), e.get("arg"), e.get("size")) for e in self.log()
                  if e["proto"] == "ftp" and e.get("user") == nr]
        self.assertIn((None, "received", None, 70000), [(c, ev, None, s) for c, ev, a, s in events])
        self.assertIn(("RNTO", None, nr + ".dsc", None), events)
        self.assertIn(("PASS", None, None, None), events)  # logged without the password

    def test_session_and_login_refusals(self):
        nr = self.prepare()
        good = self.session(nr).field("data")
        with self.assertRaises(ftplib.error_perm):
            self.ftp(nr, good + "x")
        with self.assertRaises(ftplib.error_perm):
            self.ftp("999999", good)
        cases = {
            "wrong key": query(("order", nr), ("mail", self.MAIL), ("key", md5u(nr + self.MAIL))),
            "lower-case key": query(("order", nr), ("mail", self.MAIL),
                                    ("key", md5u(nr + self.config.ftp_separator + self.MAIL).lower())),
            "unknown order": query(("order", "42"), ("mail", self.MAIL),
                                   ("key", md5u("42" + self.config.ftp_separator + self.MAIL))),
            "keys out of order": query(("mail", self.MAIL), ("order", nr),
                                       ("key", md5u(nr + self.config.ftp_separator + self.MAIL))),
        }
        for name, q in cases.items():
            with self.subTest(name):
                reply = self.get("prepareftp", q, port=self.upload_port)
                self.assertEqual("FAILED", reply.field("status"))
                self.assertIsNone(reply.field("data"))

    def test_support_session_takes_files_under_its_support_id(self):
        sid = "S20260101120000123"
        password = self.session(sid).field("data")
        client = self.ftp(sid, password)
        client.storbinary("STOR 00_gross.bin", io.BytesIO(b"x" * 5000))
        client.quit()
        self.assertEqual(5000, os.path.getsize(os.path.join(self.state, "support", sid, "00_gross.bin")))
        host = "127.0.0.1:%d" % self.upload_port
        link = query(("source", sid), ("file", "00_gross.bin"), ("id", md5l(host + ":00_gross.bin:" + sid)))
        reply = self.get("supportfile", link, port=self.upload_port)
        self.assertEqual((200, 5000), (reply.code, len(reply.body)))
        wrong = query(("source", sid), ("file", "00_gross.bin"), ("id", md5u(host + ":00_gross.bin:" + sid)))
        self.assertEqual(403, self.get("supportfile", wrong, port=self.upload_port).code)


class HttpOrderTest(SimulatorTestCase):
    def upload(self, nr, local, name, data, port=None):
        return self.post_form("upload", query(("id", nr)), [("file", local, data), ("filename", None, name.encode())],
                              port=port or self.upload_port)

    def check(self, nr, key=None):
        key = md5l(self.config.http_check_prefix + nr) if key is None else key
        return self.get("upload", query(("id", nr), ("action", "check"), ("key", key)), port=self.upload_port)

    def test_whole_http_order(self):
        nr = self.prepare(kind="H")
        self.order_mode("start", nr)
        mark = self.log_mark()
        data = os.urandom(30000)
        self.assertEqual("OK", self.upload(nr, "12-bild.jpg", "1-bild.jpg", data).field("status"))
        self.assertEqual("OK", self.upload(nr, "auftrag.dsc", nr + ".dsc", b"dsc").field("status"))
        files = {f.get("name"): int(f.get("size")) for f in self.check(nr).xml().find("files")}
        self.assertEqual({"1-bild.jpg": 30000, nr + ".dsc": 3}, files)
        with open(os.path.join(self.order_dir(nr), "1-bild.jpg"), "rb") as f:
            self.assertEqual(data, f.read())
        self.assertEqual("OK", self.order_mode("finish", nr).field("status"))

        entry = [e for e in self.log_since(mark) if e.get("service") == "upload"][0]
        self.assertEqual(["file", "filename"], entry["parts"])
        self.assertEqual({"filename": "1-bild.jpg"}, entry["form"])
        self.assertEqual([{"field": "file", "filename": "12-bild.jpg", "size": 30000,
                           "type": "application/octet-stream"}], entry["files"])
        self.assertEqual((200, "OK"), (entry["http"], entry["status"]))

    def test_upload_refusals(self):
        nr = self.prepare(kind="H")
        self.assertEqual("FAILED", self.check(nr, md5u(self.config.http_check_prefix + nr)).field("status"))
        self.assertEqual("FAILED", self.upload("4711", "a.jpg", "1-a.jpg", b"x").field("status"))
        self.assertEqual("FAILED", self.upload(nr, "a.jpg", "../1-a.jpg", b"x").field("status"))
        swapped = self.post_form("upload", query(("id", nr)), [("filename", None, b"1-a.jpg"), ("file", "a.jpg", b"x")],
                                 port=self.upload_port)
        self.assertEqual("FAILED", swapped.field("status"))
        self.order_mode("cancel", nr)
        self.assertEqual("FAILED", self.upload(nr, "a.jpg", "1-a.jpg", b"x").field("status"))
        self.assertEqual([], os.listdir(self.order_dir(nr)) if os.path.isdir(self.order_dir(nr)) else [])


class OrderServiceTest(SimulatorTestCase):
    def status(self, nr, key=None, mail=None):
        mail = mail or self.MAIL
        key = md5l(mail[:5] + "status" + nr) if key is None else key
        return self.get("order", query(("mode", "status"), ("mail", mail), ("order", nr), ("key", key))).field("status")

    def test_order_states_and_status_codes(self):
        nr = self.prepare()
        self.assertEqual("0", self.status(nr))
        self.order_mode("start", nr)
        self.assertEqual("1", self.status(nr))
        self.order_mode("finish", nr)
        self.assertEqual("2", self.status(nr))
        self.assertEqual("FAILED", self.order_mode("cancel", nr).field("status"))
        other = self.prepare()
        self.assertNotEqual(nr, other)
        self.assertEqual("OK", self.order_mode("cancel", other).field("status"))
        self.assertEqual("-1", self.status(other))
        self.assertEqual("-99", self.status("4711"))
        self.lab(orderstatus={nr: "13"})
        self.assertEqual("13", self.status(nr))

    def test_keys_of_the_order_service(self):
        nr = self.prepare(mail="", size="7")  # the key of a customer without address starts with "notav"
        mail = self.MAIL
        cases = {
            "status with the upper-case key": (self.status(nr, md5u(mail[:5] + "status" + nr)), "FAILED"),
            "start with a lower-case key": (self.get("order", query(
                ("mode", "start"), ("mail", ""), ("server", "2"), ("order", nr),
                ("key", md5l("notavstart" + nr)))).field("status"), "FAILED"),
            "start for another customer": (self.order_mode("start", nr, mail=mail).field("status"), "FAILED"),
            "start of an unknown order": (self.order_mode("start", "4711").field("status"), "FAILED"),
            "prepare with the wrong size in the key": (self.get("order", query(
                ("mode", "prepare"), ("mail", mail), ("files", "1"), ("size", "8"), ("dist", "KVR"), ("znr", "0007"),
                ("hnr", "0012"), ("type", "H"), ("value", "1"), ("articles", "1"),
                ("key", md5u(mail[:5] + "prepare7")))).field("status"), "FAILED"),
            "prepare with an unpadded lab id": (self.get("order", query(
                ("mode", "prepare"), ("mail", mail), ("files", "1"), ("size", "8"), ("dist", "KVR"), ("znr", "7"),
                ("hnr", "0012"), ("type", "H"), ("value", "1"), ("articles", "1"),
                ("key", md5u(mail[:5] + "prepare8")))).field("status"), "FAILED"),
            "start of the customer without address": (self.get("order", query(
                ("mode", "start"), ("mail", ""), ("server", "2"), ("order", nr),
                ("key", md5u("notavstart" + nr)))).field("status"), "OK"),
        }
        for name, (got, want) in cases.items():
            with self.subTest(name):
                self.assertEqual(want, got)

    def test_prepare_lists_the_servers_the_lab_chooses(self):
        self.lab(servers=["9", "2", "1"])
        reply = self.get("order", query(
            ("mode", "prepare"), ("mail", self.MAIL), ("files", "1"), ("size", "1"), ("dist", "KVR"), ("znr", "0007"),
            ("hnr", "0012"), ("type", "F"), ("value", "1"), ("articles", "1"),
            ("key", md5u(self.MAIL[:5] + "prepare1"))))
        self.assertEqual(["9", "2", "1"], [s.text for s in reply.xml().find("servers")])
