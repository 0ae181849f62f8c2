"""The lab's services: each checks its request strictly and answers as the lab does."""
import decimal
import html
import os
import re
import secrets
import xml.etree.ElementTree as ET

from . import archives
from .keys import email5, md5_lower, md5_upper, unscramble, ScrambleError

ZNR = re.compile(r"^-?\d{4,}$")
PLAIN_INT = re.compile(r"^(0|-?[1-9]\d*)$")
GERMAN_DECIMAL = re.compile(r"^-?\d+(,\d+)?$")
DOTTED = re.compile(r"^\d+(\.\d+)*$")
SUPPORT_ID = re.compile(r"^S\d{17}$")
SUPPORT_PART = re.compile(r"^(dirdumpapp|dirdumpuser|log|log[1-9]\d*|attachment(0|[1-9]\d*))$")
OPEN_STATES = ("prepared", "started")


class Answer:
    """One HTTP answer with what the request log records of it."""

    def __init__(self, body=b"", code=200, ctype="text/xml; charset=UTF-8", status=None, error=None):
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.code = code
        self.ctype = ctype
        self.status = status
        self.error = error


class Refused(Exception):
    """A request the lab refuses; the service turns it into its error answer."""


def xml_answer(root, status=None, fields=(), error=None, children=()):
    """<root><status/>fields...</root>; fields are (tag, text) pairs, children ready elements."""
    top = ET.Element(root)
    if status is not None:
        ET.SubElement(top, "status").text = status
    for tag, text in fields:
        ET.SubElement(top, tag).text = text
    for child in children:
        top.append(child)
    if error:
        ET.SubElement(top, "error").text = error
    return Answer(xml_bytes(top), status=status, error=error)


def xml_bytes(element):
    return b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(element, encoding="unicode").encode("utf-8")


def html_page(title, text, code=200):
    body = "<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h1>%s</h1><p>%s</p></body></html>" % (
        html.escape(title), html.escape(title), html.escape(text))
    return Answer(body, code=code, ctype="text/html; charset=UTF-8", status=str(code))


def german(value):
    return ("%.2f" % value).replace(".", ",")


def parse_german(text):
    if not GERMAN_DECIMAL.match(text or ""):
        raise Refused("%r is not a number with a decimal comma" % text)
    return decimal.Decimal(text.replace(",", "."))


def bare_name(name):
    return bool(name) and name not in (".", "..") and "/" not in name and "\\" not in name and "\0" not in name


class Services:
    """Answers every lab request; `req` carries the parsed request, `lab` the simulator's shared parts."""

    def __init__(self, lab):
        self.lab = lab
        self.cfg = lab.config
        self.state = lab.state

    # helpers ---------------------------------------------------------------------------------------------
    @staticmethod
    def expect_keys(req, *names, optional=()):
        """The query keys must be exactly these, in this order; optional ones may be left out."""
        got = [k for k, _ in req.query]
        want = [n for n in names if n not in optional or n in got]
        if got != want:
            raise Refused("query keys %s, expected %s" % (",".join(got), ",".join(want)))

    @staticmethod
    def check_key(req, expected, name="key"):
        if req.q.get(name) != expected:
            raise Refused("wrong key")

    def status(self, req, default):
        over = self.lab.fault_value("status", req.service)
        return default if over is None else str(over)

    def order(self, nr):
        return self.state.records()["orders"].get(nr)

    # order service ---------------------------------------------------------------------------------------
    def order_service(self, req):
        try:
            mode = req.q.get("mode", "")
            if mode == "prepare":
                return self.order_prepare(req)
            if mode in ("start", "finish", "cancel"):
                return self.order_change(req, mode)
            if mode == "status":
                return self.order_status(req)
            raise Refused("unknown mode %r" % mode)
        except Refused as e:
            return xml_answer("order", self.status(req, "FAILED"), error=str(e))

    def order_prepare(self, req):
        self.expect_keys(req, "mode", "mail", "files", "size", "dist", "znr", "hnr", "type", "value", "articles", "key")
        q = req.q
        for name in ("files", "size", "articles"):
            if not q[name].isdigit():
                raise Refused("%s=%r is not a count" % (name, q[name]))
        for name in ("znr", "hnr"):
            if not ZNR.match(q[name]):
                raise Refused("%s=%r is not formatted 0000" % (name, q[name]))
        if q["type"] not in ("F", "H"):
            raise Refused("type=%r is neither F nor H" % q["type"])
        if not q["dist"]:
            raise Refused("no distribution")
        parse_german(q["value"])
        self.check_key(req, md5_upper(email5(q["mail"]) + "prepare" + q["size"]))

        def book(rec):
            nr = str(rec["nextorder"])
            rec["nextorder"] += 1
            rec["orders"][nr] = {"state": "prepared", "mail": q["mail"], "type": q["type"], "files": q["files"],
                                 "size": q["size"], "value": q["value"], "articles": q["articles"],
                                 "dist": q["dist"], "znr": q["znr"], "hnr": q["hnr"]}
            return nr

        nr = self.state.update_records(book)
        servers = ET.Element("servers")
        for sid in self.lab.prepare_server_ids():
            ET.SubElement(servers, "server").text = str(sid)
        return xml_answer("order", self.status(req, "OK"), [("ordernr", nr)], children=[servers])

    def order_change(self, req, mode):
        self.expect_keys(req, "mode", "mail", "server", "order", "key")
        q = req.q
        if not PLAIN_INT.match(q["server"]):
            raise Refused("server=%r is no server id" % q["server"])
        self.check_key(req, md5_upper(email5(q["mail"]) + mode + q["order"]))
        allowed = {"start": (("prepared", "started"), "started"),
                   "finish": (("prepared", "started", "finished"), "finished"),
                   "cancel": (("prepared", "started", "cancelled"), "cancelled")}[mode]

        def change(rec):
            order = rec["orders"].get(q["order"])
            if order is None:
                raise Refused("unknown order %s" % q["order"])
            if order["mail"] != q["mail"]:
                raise Refused("order %s belongs to another customer" % q["order"])
            if order["state"] not in allowed[0]:
                raise Refused("order %s is %s" % (q["order"], order["state"]))
            order["state"] = allowed[1]
            order["server"] = q["server"]

        self.state.update_records(change)
        return xml_answer("order", self.status(req, "OK"))

    def order_status(self, req):
        self.expect_keys(req, "mode", "mail", "order", "key")
        q = req.q
        self.check_key(req, md5_lower(email5(q["mail"]) + "status" + q["order"]))
        order = self.order(q["order"])
        if order is not None and order["mail"] != q["mail"]:
            raise Refused("order %s belongs to another customer" % q["order"])
        code = self.lab.data().get("orderstatus", {}).get(q["order"])
        if code is None:
            code = {"prepared": "0", "started": "1", "finished": "2", "cancelled": "-1"}.get(
                (order or {}).get("state"), "-99")
        return xml_answer("order", self.status(req, str(code)))

    def load_check(self, req):
        return xml_answer("check", fields=[("load", str(self.lab.load_for(req.port)))])

    # FTP session -----------------------------------------------------------------------------------------
    def prepare_ftp(self, req):
        try:
            self.expect_keys(req, "order", "mail", "key", "action", optional=("action",))
            q = req.q
            self.check_key(req, md5_upper(q["order"] + self.cfg.ftp_separator + q["mail"]))
            sid = q["order"]
            if "action" in q:
                if q["action"] != "stop":
                    raise Refused("unknown action %r" % q["action"])
                return self.stop_ftp(req, sid)
            if SUPPORT_ID.match(sid):
                home = self.state.sub("support", sid)
            else:
                order = self.order(sid)
                if order is None:
                    raise Refused("unknown order %s" % sid)
                if order["state"] not in OPEN_STATES:
                    raise Refused("order %s is %s" % (sid, order["state"]))
                if order["mail"] != q["mail"]:
                    raise Refused("order %s belongs to another customer" % sid)
                home = self.state.sub("orders", sid)

            def open_session(rec):
                session = rec["sessions"].get(sid)
                if session is None or not session["active"]:
                    session = {"password": secrets.token_hex(8), "active": True, "mail": q["mail"], "home": home}
                    rec["sessions"][sid] = session
                return session["password"]

            password = self.state.update_records(open_session)
            os.makedirs(home, exist_ok=True)
            return xml_answer("ftp", self.status(req, "OK"), [("data", password)])
        except Refused as e:
            return xml_answer("ftp", self.status(req, "FAILED"), error=str(e))

    def stop_ftp(self, req, sid):
        def stop(rec):
            session = rec["sessions"].get(sid)
            if session is None or not session["active"]:
                raise Refused("no open session %s" % sid)
            session["active"] = False

        self.state.update_records(stop)
        return xml_answer("ftp", self.status(req, "OK"))

    def ftp_login(self, user, password):
        """The FTP home folder of an open session whose password matches, else None."""
        session = self.state.records()["sessions"].get(user)
        if not session or not session["active"] or not secrets.compare_digest(session["password"], password):
            return None
        os.makedirs(session["home"], exist_ok=True)
        return session["home"]

    # HTTP upload and check -------------------------------------------------------------------------------
    def upload(self, req):
        try:
            if req.method == "POST":
                return self.upload_file(req)
            if req.q.get("action") == "check":
                return self.upload_check(req)
            raise Refused("GET without action=check")
        except Refused as e:
            return xml_answer("upload", self.status(req, "FAILED"), error=str(e))

    def upload_file(self, req):
        self.expect_keys(req, "id")
        nr = req.q["id"]
        order = self.order(nr)
        if order is None:
            raise Refused("unknown order %s" % nr)
        if order["state"] not in OPEN_STATES:
            raise Refused("order %s is %s" % (nr, order["state"]))
        names = [p["name"] for p in req.parts]
        if names != ["file", "filename"]:
            raise Refused("form parts %s, expected file,filename" % ",".join(names))
        part = req.parts[0]
        if not part["filename"] or part["ctype"] != "application/octet-stream":
            raise Refused("part file needs a file name and the type application/octet-stream")
        name = req.parts[1]["data"].decode("cp1252", "replace")
        if req.parts[1]["filename"] is not None or not bare_name(name):
            raise Refused("filename %r is not a bare file name" % name)
        folder = self.state.sub("orders", nr)
        os.makedirs(folder, exist_ok=True)
        self.lab.store_received(os.path.join(folder, name), part["data"])
        return xml_answer("upload", self.status(req, "OK"))

    def upload_check(self, req):
        self.expect_keys(req, "id", "action", "key")
        nr = req.q["id"]
        self.check_key(req, md5_lower(self.cfg.http_check_prefix + nr))
        if self.order(nr) is None:
            raise Refused("unknown order %s" % nr)
        files = ET.Element("files")
        folder = self.state.sub("orders", nr)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                ET.SubElement(files, "file", name=name, size=str(os.path.getsize(path)))
        return xml_answer("upload", self.status(req, "OK"), children=[files])

    # voucher and card ------------------------------------------------------------------------------------
    def voucher(self, req):
        try:
            self.expect_keys(req, "dist", "znr", "hnr", "mail", "code", "mode", "gesamtbetrag")
            q = req.q
            for name in ("znr", "hnr"):
                if not ZNR.match(q[name]):
                    raise Refused("%s=%r is not formatted 0000" % (name, q[name]))
            if q["mode"] not in ("check", "use"):
                raise Refused("unknown mode %r" % q["mode"])
            amount = parse_german(q["gesamtbetrag"])
        except Refused as e:
            return xml_answer("bon", self.status(req, "error"), error=str(e))
        bon = self.lab.data()["vouchers"].get(q["code"])
        used_by = self.state.records().get("usedvouchers", {}).get(q["code"])
        if bon is None:
            text = "bon not found"
        elif bon.get("mail") and bon["mail"] != q["mail"]:
            text = "user not found"
        elif bon.get("state") == "used" or used_by is not None:
            text = "bon used"
        elif bon.get("state") == "expired":
            text = "bon out of time"
        else:
            text = "ok"
        text = self.status(req, text)
        if text != "ok":
            return xml_answer("bon", text)
        if q["mode"] == "use":
            self.state.update_records(lambda rec: rec.setdefault("usedvouchers", {}).__setitem__(q["code"], q["mail"]))
            return xml_answer("bon", text)
        if bon.get("type") == "percent":
            value = (amount * decimal.Decimal(str(bon.get("percent", 0))) / 100).quantize(
                decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP)
            value = german(value)
        else:
            value = bon.get("value", "0,00")
        return xml_answer("bon", text, [
            ("value", value), ("minvalue", bon.get("minvalue", "0,00")), ("system", bon.get("system", "False")),
            ("type", "percent" if bon.get("type") == "percent" else "value"),
            ("article", bon.get("article", "0")), ("articlegroup", bon.get("articlegroup", ""))])

    def _card_common(self, req, mode):
        self.expect_keys(req, "mail", "version", "dist", "znr", "id", "value", "mode", "key")
        q = req.q
        if q["mode"] != mode:
            raise Refused("mode=%r, expected %s" % (q["mode"], mode))
        if not PLAIN_INT.match(q["znr"]) and not ZNR.match(q["znr"]):
            raise Refused("znr=%r is no number" % q["znr"])
        parse_german(q["value"])
        if self.order(q["id"]) is None:
            raise Refused("unknown order %s" % q["id"])
        return q

    def pay(self, req):
        try:
            q = self._card_common(req, "pay")
            self.check_key(req, md5_upper("%s:%s:%s:%s" % (q["mail"], q["znr"], q["id"], q["value"])))
        except Refused as e:
            answer = html_page("Zahlung abgelehnt", str(e), code=403)
            answer.error = str(e)
            return answer
        tx = "TX%s%s" % (q["id"], secrets.token_hex(3).upper())
        self.state.update_records(lambda rec: rec["payments"].__setitem__(q["id"], {"value": q["value"], "tx": tx}))
        return html_page("Zahlung erfolgreich", "Die Zahlung für Auftrag %s über %s EUR ist eingegangen." % (
            q["id"], q["value"]))

    def card(self, req):
        try:
            q = self._card_common(req, "check")
            self.check_key(req, md5_upper("%s:%s: %s:%s" % (q["id"], q["value"], q["mail"], q["znr"])))
            payment = self.state.records()["payments"].get(q["id"])
            if payment is None and self.lab.data().get("cardautopay"):
                payment = {"value": q["value"], "tx": "TX%sAUTO" % q["id"]}
            if payment is None:
                raise Refused("order %s was not paid" % q["id"])
            if payment["value"] != q["value"]:
                raise Refused("order %s was paid with %s" % (q["id"], payment["value"]))
        except Refused as e:
            return xml_answer("card", self.status(req, "FAILED"), error=str(e))
        key = md5_upper(q["id"] + ":" + q["value"] + self.cfg.card_suffix)
        how = self.lab.fault_value("cardkey", None)
        if how == "lower":
            key = key.lower()
        elif how == "wrong":
            key = md5_upper(key)
        return xml_answer("card", self.status(req, "OK"), [("id", payment["tx"]), ("key", key)])

    # version service and downloads -----------------------------------------------------------------------
    @staticmethod
    def _standard(req, version=True, os_code=False):
        q = req.q
        if version and not DOTTED.match(q.get("version", "")):
            raise Refused("version=%r is no dotted version" % q.get("version"))
        if not q.get("dist"):
            raise Refused("no distribution")
        if not ZNR.match(q.get("znr", "")):
            raise Refused("znr=%r is not formatted 0000" % q.get("znr"))
        if os_code and not q.get("os"):
            raise Refused("no operating-system code")

    def version(self, req):
        try:
            self.expect_keys(req, "mail", "version", "dist", "znr", "os")
            self._standard(req, os_code=True)
        except Refused as e:
            return Answer(str(e), code=400, ctype="text/plain; charset=UTF-8", status="400", error=str(e))
        info = {"minver": "3.0.0.0", "agb": "1", "version": req.q["version"], "news": "1",
                "config": self.lab.archive_version("system"), "dealers": self.lab.archive_version("dealer"),
                "articles": self.lab.archive_version("articles")}
        info.update(self.lab.data().get("versioninfo", {}))
        order = ["minver", "releaseinformation", "agb", "version", "news", "directsmile", "pluginprojecttemplate",
                 "config", "dealers", "articles", "filebase"]
        fields = [(k, str(info[k])) for k in order + sorted(set(info) - set(order))
                  if k in info and info[k] is not False and info[k] is not None]
        return xml_answer("versioninfo", fields=fields)

    def settings_archive(self, req):
        key = req.service
        try:
            if key == "articles":
                self.expect_keys(req, "version", "dist", "znr", "hnr", "delivery", "zip", optional=("delivery",))
                if not ZNR.match(req.q["hnr"]):
                    raise Refused("hnr=%r is not formatted 0000" % req.q["hnr"])
                if req.q.get("delivery", "postal") != "postal":
                    raise Refused("delivery=%r" % req.q["delivery"])
            else:
                self.expect_keys(req, "version", "dist", "znr", "zip")
            self._standard(req)
            if req.q["zip"] != "1":
                raise Refused("zip=%r, expected 1" % req.q["zip"])
            entry, data = self.lab.archive_source(key)
        except Refused as e:
            return Answer(str(e), code=400, ctype="text/plain; charset=UTF-8", status="400", error=str(e))
        if data is None:
            msg = "no %s to serve: put one into %s" % (entry, self.state.sub("archives"))
            return Answer(msg, code=404, ctype="text/plain; charset=UTF-8", status="404", error=msg)
        body = archives.make_settings_archive(entry, data, self.cfg.settings_password, self.state.sub("tmp"))
        return Answer(body, ctype="application/zip", status="200")

    def filebase(self, req):
        try:
            self.expect_keys(req, "version", "dist", "znr", "os", "filebase")
            self._standard(req, os_code=True)
        except Refused as e:
            return Answer(str(e), code=400, ctype="text/plain; charset=UTF-8", status="400", error=str(e))
        if os.path.isfile(self.state.sub("filebase.zip")):
            with open(self.state.sub("filebase.zip"), "rb") as f:
                body = f.read()
        elif os.path.isdir(self.state.sub("filebase")):
            body = archives.make_plain_zip(self.state.sub("filebase"))
        else:
            body = archives.default_filebase()
        return Answer(body, ctype="application/zip", status="200")

    def download(self, req):
        try:
            self.expect_keys(req, "version", "dist", "znr", "os", "mode")
            self._standard(req, os_code=True)
            if req.q["mode"] != "auto":
                raise Refused("mode=%r, expected auto" % req.q["mode"])
        except Refused as e:
            return Answer(str(e), code=400, ctype="text/plain; charset=UTF-8", status="400", error=str(e))
        payload = self.lab.payload("setup", "kvr-setup", exit_code=self.lab.data().get("setupexitcode", 0))
        return Answer(self.lab.sign(payload), ctype="application/octet-stream", status="200")

    def plugin(self, req):
        try:
            self.expect_keys(req, "mode", "name", "version", "build", "dist", "znr", "os")
            self._standard(req, version=False, os_code=True)
            mode = req.q["mode"]
            if mode not in ("check", "download"):
                raise Refused("unknown mode %r" % mode)
        except Refused as e:
            return xml_answer("plugin", "FAILED", error=str(e))
        name = req.q["name"]
        entry = self.lab.data().get("plugins", {}).get(name)
        if mode == "check":
            if entry is None:
                return xml_answer("plugin", "FAILED", error="unknown plugin %s" % name)
            fields = [("version", str(entry.get("version", "")))]
            if entry.get("releaseinformation"):
                fields.append(("releaseinformation", entry["releaseinformation"]))
            if "level" in entry:
                fields.append(("level", str(entry["level"])))
            return xml_answer("plugin", fields=fields)
        if entry is None or not bare_name(name):
            msg = "unknown plugin %s" % name
            return Answer(msg, code=404, ctype="text/plain; charset=UTF-8", status="404", error=msg)
        payload = self.lab.payload("plugins", name, exit_code=entry.get("exitcode", 0))
        return Answer(self.lab.sign(payload), ctype="application/octet-stream", status="200")

    # user service ----------------------------------------------------------------------------------------
    def register(self, req):
        try:
            self.expect_keys(req, "mail", "action", "name", "street", "zip", "city", "country", "phone", "mobile",
                             "password", "member", "newsletter", "system", "dist", "znr")
            q = req.q
            if q["action"] != "update":
                raise Refused("action=%r, expected update" % q["action"])
            if q["newsletter"] not in ("0", "1", "255"):
                raise Refused("newsletter=%r" % q["newsletter"])
            if not PLAIN_INT.match(q["znr"]):
                raise Refused("znr=%r is not a plain number" % q["znr"])
            if not q["mail"]:
                raise Refused("no e-mail address")
            try:
                system = unscramble(q["system"], self.cfg.scrambler_phrase)
            except ScrambleError as e:
                raise Refused("system does not unscramble: %s" % e) from e
            if len(system) != 2 or not system.isprintable():
                raise Refused("system unscrambles to %r, not a two-character code" % system)
            req.decoded["system"] = system
        except Refused as e:
            return xml_answer("register", self.status(req, "INVALID"), error=str(e))
        data = {k: q[k] for k in ("name", "street", "zip", "city", "country", "phone", "mobile", "member",
                                  "newsletter")}

        def apply(rec):
            users = rec.setdefault("users", {})
            known = users.get(q["mail"]) or self.lab.data().get("users", {}).get(q["mail"])
            if not q["password"]:
                users[q["mail"]] = dict(known or {"password": secrets.token_hex(4)}, **data)
                return "SENT"
            if known is None:
                return "UNKNOWN"
            if known.get("password") != q["password"]:
                return "FAILED"
            users[q["mail"]] = dict(known, **data)
            return "OK"

        return xml_answer("register", self.status(req, self.state.update_records(apply)))

    # support ---------------------------------------------------------------------------------------------
    def support(self, req):
        try:
            if req.method != "POST":
                raise Refused("support requests are posted")
            self.expect_keys(req, "version", "dist", "znr", "action")
            self._standard(req)
            if req.q["action"] != "post":
                raise Refused("action=%r, expected post" % req.q["action"])
            names = [p["name"] for p in req.parts]
            if names[:4] != ["name", "email", "title", "description"]:
                raise Refused("form starts %s, expected name,email,title,description" % ",".join(names[:4]))
            for p in req.parts[:4]:
                if p["filename"] is not None:
                    raise Refused("%s must be a plain form field" % p["name"])
            for p in req.parts[4:]:
                if not SUPPORT_PART.match(p["name"] or ""):
                    raise Refused("unexpected part %r" % p["name"])
                if not p["filename"] or p["ctype"] != "application/octet-stream":
                    raise Refused("part %s needs a file name and the type application/octet-stream" % p["name"])
            if len(set(names)) != len(names):
                raise Refused("a part name occurs twice")
        except Refused as e:
            return xml_answer("support", self.status(req, "FAILED"), error=str(e))
        ticket = self.state.update_records(lambda rec: rec.__setitem__("nextticket", rec.get("nextticket", 1) + 1)
                                           or rec["nextticket"] - 1)
        folder = self.state.sub("support", "posts", str(ticket))
        os.makedirs(folder, exist_ok=True)
        for p in req.parts:
            with open(os.path.join(folder, p["name"]), "wb") as f:
                f.write(p["data"])
        return xml_answer("support", self.status(req, "OK"), [("ticket", str(ticket))])

    def support_file(self, req):
        try:
            self.expect_keys(req, "source", "file", "id")
            q = req.q
            self.check_key(req, md5_lower(req.host + ":" + q["file"] + ":" + q["source"]), name="id")
            if not SUPPORT_ID.match(q["source"]) or not bare_name(q["file"]):
                raise Refused("no such support file")
        except Refused as e:
            return Answer(str(e), code=403, ctype="text/plain; charset=UTF-8", status="403", error=str(e))
        path = self.state.sub("support", q["source"], q["file"])
        if not os.path.isfile(path):
            return Answer("not found", code=404, ctype="text/plain; charset=UTF-8", status="404")
        with open(path, "rb") as f:
            return Answer(f.read(), ctype="application/octet-stream", status="200")

    # partner portal --------------------------------------------------------------------------------------
    def partner_login(self, req):
        rejected = xml_bytes(ET.Element("login"))
        try:
            self.expect_keys(req, "user", "pass")
        except Refused as e:
            return Answer(rejected, status="rejected", error=str(e))
        partner = self.lab.data().get("partners", {}).get(req.q["user"])
        if partner is None or req.q["pass"] != md5_upper(partner.get("password", "")):
            return Answer(rejected, status="rejected", error="unknown user or wrong password")
        fields = [(k, partner[k]) for k in ("firstname", "lastname", "street", "zipcode", "city") if k in partner]
        answer = xml_answer("login", fields=fields)
        answer.status = "accepted"
        return answer

    # pages for the browser -------------------------------------------------------------------------------
    def page(self, req):
        titles = {"news": "Neuigkeiten", "agb": "Allgemeine Geschäftsbedingungen", "homepage": "Kalvaro Fotolabor",
                  "faq": "Häufige Fragen", "ombralinknewuser": "Neu anmelden", "ombralinkhelp": "Hilfe",
                  "pluginprojecttemplate": "Vorlagen", "directsmile": "Directsmile"}
        return html_page(titles.get(req.service, req.service), "Seite des Labor-Simulators.")

    def dispatch(self, req):
        key = req.service.split(".", 1)[0]
        handler = {
            "order": self.order_service, "check": self.load_check, "prepareftp": self.prepare_ftp,
            "upload": self.upload, "bon": self.voucher, "pay": self.pay, "card": self.card,
            "version": self.version, "system": self.settings_archive, "dealer": self.settings_archive,
            "articles": self.settings_archive, "filebase": self.filebase, "download": self.download,
            "plugindownload": self.plugin, "register": self.register, "support": self.support,
            "supportfile": self.support_file, "ombralinklogin": self.partner_login,
        }.get(key, self.page)
        return handler(req)
