import base64
import os
import subprocess
import tempfile

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey
from cryptography.exceptions import InvalidSignature

from labsimlib.keys import scramble
from tests.simulator import SimulatorTestCase, md5u, query

STD = (("version", "3.6.0.1"), ("dist", "KVR"), ("znr", "0007"))


class VoucherAndCardTest(SimulatorTestCase):
    def bon(self, code, mode="check", amount="40,00", mail=None):
        return self.get("bon", query(("dist", "KVR"), ("znr", "0007"), ("hnr", "0012"), ("mail", mail or self.MAIL),
                                     ("code", code), ("mode", mode), ("gesamtbetrag", amount)))

    def test_voucher_answers(self):
        self.lab(vouchers={"EINS": {"value": "3,50", "mail": "jemand@example.com", "article": "1003",
                                    "articlegroup": "P*"}})
        cases = [("KVR5", "ok"), ("KVRUSED", "bon used"), ("KVROLD", "bon out of time"), ("NIX", "bon not found"),
                 ("EINS", "user not found")]
        for code, want in cases:
            with self.subTest(code):
                self.assertEqual(want, self.bon(code).field("status"))
        ok = self.bon("KVR10P", amount="45,55")
        self.assertEqual(("4,56", "percent", "0", ""), (ok.field("value"), ok.field("type"), ok.field("article"),
                                                        ok.field("articlegroup")))
        mine = self.bon("EINS", mail="jemand@example.com")
        self.assertEqual(("ok", "3,50", "1003", "P*"), (mine.field("status"), mine.field("value"),
                                                         mine.field("article"), mine.field("articlegroup")))
        self.assertEqual("error", self.bon("KVR5", amount="40.00").field("status"))

    def test_a_used_voucher_stays_used(self):
        self.lab(vouchers={"EINMAL": {"value": "2,00"}})
        self.assertEqual("ok", self.bon("EINMAL", mode="use").field("status"))
        self.assertEqual("bon used", self.bon("EINMAL").field("status"))

    def card_url(self, key, nr, mode, value="12,50", mail=None):
        mail = mail or self.MAIL
        return query(("mail", mail), ("version", "3.6.0.1"), ("dist", "KVR"), ("znr", "7"), ("id", nr),
                     ("value", value), ("mode", mode), ("key", key), encode=False)

    def test_card_payment_and_confirmation(self):
        nr = self.prepare()
        check_key = md5u("%s:12,50: %s:7" % (nr, self.MAIL))
        unpaid = self.get("card", self.card_url(check_key, nr, "check"))
        self.assertEqual(("FAILED", None), (unpaid.field("status"), unpaid.field("key")))
        self.assertEqual(403, self.get("pay", self.card_url(md5u("x"), nr, "pay")).code)
        pay_key = md5u("%s:7:%s:12,50" % (self.MAIL, nr))
        self.assertEqual(200, self.get("pay", self.card_url(pay_key, nr, "pay")).code)
        answer = self.get("card", self.card_url(check_key, nr, "check"))
        self.assertEqual(md5u(nr + ":12,50" + self.config.card_suffix), answer.field("key"))
        self.assertTrue(answer.field("id").startswith("TX"))
        self.assertEqual("FAILED", self.get("card", self.card_url(check_key.lower(), nr, "check")).field("status"))
        other_total = md5u("%s:13,00: %s:7" % (nr, self.MAIL))
        self.assertEqual("FAILED", self.get("card", self.card_url(other_total, nr, "check", "13,00")).field("status"))
        self.faults(cardkey="lower")
        self.assertEqual(md5u(nr + ":12,50" + self.config.card_suffix).lower(),
                         self.get("card", self.card_url(check_key, nr, "check")).field("key"))


class UpdateServicesTest(SimulatorTestCase):
    def test_version_information(self):
        q = query(("mail", self.MAIL), ("version", "3.6.0.1"), ("dist", "KVR"), ("znr", "0007"), ("os", "UK"))
        info = self.get("version", q).xml()
        for tag in ("minver", "agb", "version", "news", "config", "dealers", "articles"):
            self.assertIsNotNone(info.find(tag), tag)
        self.lab(versioninfo={"version": "3.7.0.0", "filebase": "20270101", "news": False})
        info = self.get("version", q).xml()
        self.assertEqual(("3.7.0.0", "20270101", None), (info.findtext("version"), info.findtext("filebase"),
                                                         info.find("news")))
        self.assertEqual(400, self.get("version", q.replace("znr=0007", "znr=7")).code)

    def test_settings_archive_opens_with_the_settings_password(self):
        os.makedirs(os.path.join(self.state, "archives"), exist_ok=True)
        with open(os.path.join(self.state, "archives", "dealer.xml"), "wb") as f:
            f.write(b'<?xml version="1.0"?><dealers version="20270102"/>')
        reply = self.get("dealer", query(*STD, ("zip", "1")))
        self.assertEqual("application/zip", reply.headers["Content-Type"])
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "dealer.zip")
            with open(path, "wb") as f:
                f.write(reply.body)
            out = subprocess.run(["unzip", "-p", "-P", self.config.settings_password, path, "dealer.xml"],
                                 capture_output=True, check=True).stdout
            self.assertIn(b'version="20270102"', out)
            wrong = subprocess.run(["unzip", "-p", "-P", "falsch", path, "dealer.xml"], capture_output=True)
            self.assertNotEqual(0, wrong.returncode)
        self.assertEqual("20270102", self.get("version", query(
            ("mail", self.MAIL), *STD, ("os", "UK"))).xml().findtext("dealers"))
        self.assertEqual(400, self.get("dealer", query(*STD)).code)  # without zip=1

    def verify(self, body):
        self.assertEqual(b"KVRSIG01", body[-8:])
        payload, signature = body[:-72], body[-72:-8]
        Ed25519PublicKey.from_public_bytes(base64.b64decode(self.info["publickey"])).verify(signature, payload)
        return payload

    def test_setup_and_plugin_installer_are_signed(self):
        setup = self.get("download", query(*STD, ("os", "UK"), ("mode", "auto")))
        self.assertTrue(self.verify(setup.body).startswith(b"#!/bin/sh"))
        self.lab(plugins={"fotobuch": {"version": "1.3", "level": 2, "releaseinformation": "Neu"}})
        plugin = (("name", "fotobuch"), ("version", "1.2"), ("build", "1.2.0.5"), ("dist", "KVR"), ("znr", "0007"),
                  ("os", "UK"))
        check = self.get("plugindownload", query(("mode", "check"), *plugin)).xml()
        self.assertEqual(("1.3", "2", "Neu"), (check.findtext("version"), check.findtext("level"),
                                               check.findtext("releaseinformation")))
        self.verify(self.get("plugindownload", query(("mode", "download"), *plugin)).body)
        self.assertIsNone(self.get("plugindownload", query(("mode", "check"), ("name", "nix"), *plugin[1:])).xml()
                          .find("version"))
        self.faults(signature="bad")
        with self.assertRaises(InvalidSignature):
            self.verify(self.get("download", query(*STD, ("os", "UK"), ("mode", "auto"))).body)


class CustomerServicesTest(SimulatorTestCase):
    def register(self, password="", system=None, znr="7", mail=None):
        system = scramble("UK", self.config.scrambler_phrase) if system is None else system
        return self.get("register", query(
            ("mail", mail or self.MAIL), ("action", "update"), ("name", "Jörg Müller"), ("street", "Gasse 1"),
            ("zip", "1010"), ("city", "Wien"), ("country", "A"), ("phone", ""), ("mobile", ""),
            ("password", password), ("member", ""), ("newsletter", "1"), ("system", system), ("dist", "KVR"),
            ("znr", znr))).field("status")

    def test_user_service(self):
        self.lab(users={"alt@example.com": {"password": "geheim"}})
        self.assertEqual("SENT", self.register())
        self.assertEqual("OK", self.register("geheim", mail="alt@example.com"))
        self.assertEqual("FAILED", self.register("falsch", mail="alt@example.com"))
        self.assertEqual("UNKNOWN", self.register("geheim", mail="neu@example.com"))
        self.assertEqual("INVALID", self.register(znr="0007"))
        self.assertEqual("INVALID", self.register(system=scramble("UK", "anderer Schlüssel")))
        entry = [e for e in self.log() if e.get("service") == "register"][0]
        self.assertEqual(("Jörg Müller", {"system": "UK"}), (entry["query"]["name"], entry["decoded"]))

    def test_support_request_keeps_its_parts(self):
        fields = [("name", None, b"Erika"), ("email", None, self.MAIL.encode()), ("title", None, b"Upload"),
                  ("description", None, b"Geht nicht")]
        files = [("log", "kvr.send.log", b"log"), ("log1", "alt.log", b"old"), ("attachment0", "a.jpg", b"\x00" * 10)]
        reply = self.post_form("support", query(*STD, ("action", "post")), fields + files)
        self.assertEqual("OK", reply.field("status"))
        folder = os.path.join(self.state, "support", "posts", reply.field("ticket"))
        self.assertEqual(10, os.path.getsize(os.path.join(folder, "attachment0")))
        refused = self.post_form("support", query(*STD, ("action", "post")), fields[1:] + files)
        self.assertEqual("FAILED", refused.field("status"))
        odd = self.post_form("support", query(*STD, ("action", "post")), fields + [("extra", "x", b"x")])
        self.assertEqual("FAILED", odd.field("status"))

    def test_partner_login(self):
        ok = self.get("ombralinklogin", query(("user", "demo"), ("pass", md5u("demo")))).xml()
        self.assertEqual(("Erika", "Muster", "Wien"), (ok.findtext("firstname"), ok.findtext("lastname"),
                                                       ok.findtext("city")))
        for password in (md5u("falsch"), md5u("demo").lower(), "demo"):
            with self.subTest(password):
                self.assertEqual(0, len(self.get("ombralinklogin", query(("user", "demo"), ("pass", password)))
                                        .xml()))
