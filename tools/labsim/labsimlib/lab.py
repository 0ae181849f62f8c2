"""The simulator's shared parts: configuration, state folder, signing key, routing and fault look-up."""
import io
import os
import sys
import xml.etree.ElementTree as ET

from .services import Services
from .signing import Signer

ARCHIVE_ENTRIES = {"system": ("system.zip", "system.xml"), "dealer": ("dealer.zip", "dealer.xml"),
                   "articles": ("artikelstamm.zip", "artikelstamm.xml")}

STAND_IN_SCRIPT = """#!/bin/sh
# Stand-in {what} of the lab simulator: notes its arguments beside itself and ends.
echo "{what} $*" >> "$0.log"
exit {code}
"""


class Lab:
    """What every connection handler needs: the services, the state folder and the fault switches."""

    def __init__(self, config, state):
        self.config = config
        self.state = state
        self.signer = Signer(state.path)
        self.ports = []
        self.services = Services(self)
        self.routes = {}
        for key, path in config.urls.items():
            if path in self.routes and self.routes[path] != key:
                print("labsim: %s and %s share the path %s; it serves %s" % (self.routes[path], key, path,
                                                                             self.routes[path]), file=sys.stderr)
                continue
            self.routes[path] = key

    def route(self, path):
        """The URL key a request path belongs to; an unknown path whose file stem is a key serves that key."""
        if path in self.routes:
            return self.routes[path]
        stem = os.path.splitext(path.rstrip("/").rsplit("/", 1)[-1])[0]
        return stem if stem in self.config.urls else None

    def data(self):
        return self.state.lab()

    # fault switches ---------------------------------------------------------------------------------------
    def fault_value(self, name, service):
        """A fault's value for a service: dict keys and list entries match the service, its group or "*"."""
        value = self.state.faults().get(name)
        if service is None or value is None:
            return value
        names = (service, service.split(".", 1)[0], "*")
        if isinstance(value, dict):
            for n in names:
                if n in value:
                    return value[n]
            return None
        if isinstance(value, list):
            return True if any(n in value for n in names) else None
        return value

    def port_refused(self, port):
        refused = self.state.faults().get("refuse") or []
        return port in refused or str(port) in refused or "*" in refused

    def load_for(self, port):
        loads = self.state.faults().get("load") or {}
        return int(loads.get(str(port), loads.get("*", 10)))

    # lab data ---------------------------------------------------------------------------------------------
    def prepare_server_ids(self):
        ids = self.data().get("servers")
        if ids is not None:
            return [str(i) for i in ids]
        upload_hosts = {"127.0.0.1:%d" % p for p in self.ports[1:]}
        chosen = [sid for sid, host in self.config.servers if host in upload_hosts]
        return chosen or [sid for sid, _ in self.config.servers] or ["1"]

    def archive_source(self, key):
        """(entry name, XML bytes or None): DIR/archives/<entry> first, then the program folder's archive."""
        zip_name, entry = ARCHIVE_ENTRIES[key]
        own = self.state.sub("archives", entry)
        if os.path.isfile(own):
            with open(own, "rb") as f:
                return entry, f.read()
        return entry, self.config.read_program_archive(zip_name, entry)

    def archive_version(self, key):
        _, data = self.archive_source(key)
        if data is None:
            return "1"
        try:
            return ET.parse(io.BytesIO(data)).getroot().get("version", "1")
        except ET.ParseError:
            return "1"

    def payload(self, folder, name, exit_code=0):
        path = self.state.sub(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
        what = "setup" if folder == "setup" else "plugin installer " + name
        return STAND_IN_SCRIPT.format(what=what, code=int(exit_code)).encode("utf-8")

    def sign(self, payload):
        return self.signer.sign(payload, self.fault_value("signature", None))

    def store_received(self, path, data):
        """Keeps an uploaded file, unless a fault loses or truncates it; returns the fault applied."""
        if self.state.take_counter("lose"):
            if os.path.exists(path):
                os.remove(path)
            return "lost"
        fault = None
        if self.state.take_counter("truncate"):
            data = data[: len(data) // 2]
            fault = "truncated"
        with open(path, "wb") as f:
            f.write(data)
        return fault

    def after_ftp_receive(self, path):
        """Applies the lose and truncate faults to a file the FTP server has stored."""
        if self.state.take_counter("lose"):
            os.remove(path)
            return "lost"
        if self.state.take_counter("truncate"):
            os.truncate(path, os.path.getsize(path) // 2)
            return "truncated"
        return None
