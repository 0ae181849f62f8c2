"""Command line: labsim --state DIR [--port N ...] [--config PROGRAMFOLDER/kvr.ini]."""
import argparse
import json
import os
import signal
import sys
import threading

from .config import ConfigError, LabConfig
from .ftpside import FtpService
from .lab import Lab
from .mux import PortListener
from .state import StateDir


def parse_args(argv):
    p = argparse.ArgumentParser(prog="labsim", description="The photo lab's services on 127.0.0.1.")
    p.add_argument("--state", required=True, help="state folder: faults, lab data, uploads, requests.jsonl")
    p.add_argument("--port", type=int, action="append", default=[],
                   help="one port per lab server (0 = a free port); the first is the service host")
    p.add_argument("--config", help="the installation configuration kvr.ini in the program folder")
    p.add_argument("--watch-stdin", action="store_true", help="end when standard input closes")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    config_path = args.config or os.environ.get("KVR_PROGRAM_DIR") and os.path.join(
        os.environ["KVR_PROGRAM_DIR"], "kvr.ini")
    if not config_path:
        print("labsim: --config PROGRAMFOLDER/kvr.ini is needed", file=sys.stderr)
        return 2
    try:
        config = LabConfig.load(config_path)
        lab = Lab(config, StateDir(args.state))
        ftp = FtpService(lab)
        listeners = [PortListener(lab, port, ftp.port) for port in (args.port or [0, 0])]
    except (ConfigError, OSError) as e:
        print("labsim: %s" % e, file=sys.stderr)
        return 1
    lab.ports = [l.port for l in listeners]
    ftp.start()
    for l in listeners:
        l.start()
    info = {"ports": lab.ports, "hosts": ["127.0.0.1:%d" % p for p in lab.ports], "state": lab.state.path,
            "pid": os.getpid(), "urls": config.urls, "publickey": lab.signer.public_raw_b64,
            "publickeyfile": lab.signer.public_file}
    with open(lab.state.sub("labsim.json"), "w", encoding="utf-8") as f:
        json.dump(info, f, indent=1, sort_keys=True)
    print(json.dumps(info, sort_keys=True), flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    if args.watch_stdin:
        def watch():
            while sys.stdin.buffer.read(4096):
                pass
            done.set()
        threading.Thread(target=watch, daemon=True).start()
    while not done.wait(0.5):
        pass
    for l in listeners:
        l.stopping = True
    sys.stdout.flush()
    os._exit(0)
