"""Files of the state folder: fault switches, lab data, the lab's own records and the request log."""
import copy
import json
import os
import sys
import threading
import time

# Lab data a test may replace through DIR/lab.json or the control request; top-level keys override these.
DEFAULT_LAB = {
    # voucher code -> fields; "state" ok | used | expired; "mail" binds it to one customer
    "vouchers": {
        "KVR5": {"value": "5,00", "minvalue": "10,00", "type": "value"},
        "KVR10P": {"percent": 10, "minvalue": "0,00", "type": "percent"},
        "KVRUSED": {"value": "5,00", "state": "used"},
        "KVROLD": {"value": "5,00", "state": "expired"},
    },
    # user service: mail -> {"password": ...}
    "users": {},
    # partner portal: user name -> password and the data the portal answers
    "partners": {
        "demo": {"password": "demo", "firstname": "Erika", "lastname": "Muster",
                 "street": "Hauptstraße 1", "zipcode": "1010", "city": "Wien"},
    },
    # version information elements; unset ones are derived (see services.version)
    "versioninfo": {},
    # plugin id -> {"version", "level", "releaseinformation", "exitcode"}
    "plugins": {},
    # server ids of the prepare answer, in order; None derives them from the program's servers
    "servers": None,
    # order number -> status code text answered by the status query
    "orderstatus": {},
    # card confirmation without the payment page having been opened first
    "cardautopay": False,
    # exit code of the stand-in program setup
    "setupexitcode": 0,
}


def _read_json(path, default):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return copy.deepcopy(default)
    if not text.strip():
        return copy.deepcopy(default)
    try:
        return json.loads(text)
    except ValueError as e:
        print("labsim: ignoring %s: %s" % (path, e), file=sys.stderr)
        return copy.deepcopy(default)


def _write_json(path, value):
    tmp = "%s.%d.tmp" % (path, threading.get_ident())
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def merge(base, change):
    """Merges a JSON change into a dict: nested dicts merge, null removes a key."""
    for key, value in change.items():
        if value is None:
            base.pop(key, None)
        elif isinstance(value, dict) and isinstance(base.get(key), dict):
            merge(base[key], value)
        else:
            base[key] = value
    return base


class StateDir:
    """Owns DIR: faults.json, lab.json, records.json and requests.jsonl, all guarded by one lock."""

    def __init__(self, path):
        self.path = os.path.abspath(path)
        os.makedirs(self.path, exist_ok=True)
        for sub in ("orders", "support", "tmp"):
            os.makedirs(os.path.join(self.path, sub), exist_ok=True)
        self.lock = threading.RLock()
        self.faults_file = os.path.join(self.path, "faults.json")
        self.lab_file = os.path.join(self.path, "lab.json")
        self.records_file = os.path.join(self.path, "records.json")
        self.log_file = os.path.join(self.path, "requests.jsonl")

    def sub(self, *parts):
        return os.path.join(self.path, *parts)

    # fault switches
    def faults(self):
        with self.lock:
            value = _read_json(self.faults_file, {})
            return value if isinstance(value, dict) else {}

    def change_faults(self, change):
        with self.lock:
            value = merge(self.faults(), change)
            _write_json(self.faults_file, value)
            return value

    def clear_faults(self):
        with self.lock:
            _write_json(self.faults_file, {})

    def take_counter(self, name):
        """Uses up one of a counting fault (ftpdropstor, truncate, lose); true when one was left."""
        with self.lock:
            faults = self.faults()
            left = int(faults.get(name, 0) or 0)
            if left <= 0:
                return False
            faults[name] = left - 1
            _write_json(self.faults_file, faults)
            return True

    # lab data
    def lab(self):
        with self.lock:
            value = copy.deepcopy(DEFAULT_LAB)
            stored = _read_json(self.lab_file, {})
            return merge(value, stored) if isinstance(stored, dict) else value

    def change_lab(self, change):
        with self.lock:
            stored = _read_json(self.lab_file, {})
            stored = merge(stored if isinstance(stored, dict) else {}, change)
            _write_json(self.lab_file, stored)
            return self.lab()

    # the lab's own records: orders, FTP sessions, payments, counters
    def records(self):
        with self.lock:
            value = _read_json(self.records_file, {})
            for key in ("orders", "sessions", "payments"):
                value.setdefault(key, {})
            value.setdefault("nextorder", 100001)
            return value

    def update_records(self, fn):
        """Runs fn(records) under the lock and stores what it left; returns fn's result."""
        with self.lock:
            rec = self.records()
            result = fn(rec)
            _write_json(self.records_file, rec)
            return result

    # request log
    def log(self, entry):
        entry = dict(entry)
        entry.setdefault("time", time.strftime("%Y-%m-%dT%H:%M:%S"))
        line = json.dumps(entry, ensure_ascii=False, sort_keys=True)
        with self.lock:
            with open(self.log_file, "a", encoding="utf-8") as f:
                f.write(line + "\n")
                f.flush()
