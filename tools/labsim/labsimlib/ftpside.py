"""The FTP side: a pyftpdlib server whose logins are the open FTP sessions of the lab."""
import logging
import os
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

# Session folders take new files, listings and renames; nothing is deleted or appended to.
SESSION_PERMS = "elrfw"


class SessionAuthorizer(DummyAuthorizer):
    """Logs in the session id (order number or support id) with the session password handed out."""

    def __init__(self, lab):
        super().__init__()
        self.lab = lab

    def validate_authentication(self, username, password, handler):
        home = self.lab.services.ftp_login(username, password)
        if home is None:
            raise AuthenticationFailed("Login incorrect.")
        if self.has_user(username):
            self.remove_user(username)
        self.add_user(username, password, os.path.abspath(home), perm=SESSION_PERMS)


class LabDtpHandler(DTPHandler):
    """Finishes a received file (its faults and its log entry) before the server confirms the transfer,
    so that a client holding the "226" finds the file and the log as they stay."""

    def close(self):
        if not self._closed and self.receive and self.transfer_finished and self.file_obj is not None:
            if not self.file_obj.closed:
                self.file_obj.flush()  # the server closes it itself; its log lines still read it
            self.cmd_channel.finish_received_file(self.file_obj.name)
        super().close()


class LabFtpHandler(FTPHandler):
    """Logs every command and applies the FTP fault switches."""

    lab = None
    banner = "Kalvaro lab FTP ready."
    dtp_handler = LabDtpHandler
    _finished_file = None

    def log_event(self, **fields):
        entry = {"proto": "ftp", "user": self.username or None}
        entry.update(fields)
        self.lab.state.log(entry)

    def pre_process_command(self, line, cmd, arg):
        self.log_event(command=cmd, arg=None if cmd == "PASS" else arg)
        if cmd == "STOR" and self.authenticated and self.lab.state.take_counter("ftpdropstor"):
            self.log_event(command=cmd, arg=arg, fault="dropped")
            self.close()
            return
        super().pre_process_command(line, cmd, arg)

    def on_login(self, username):
        self.log_event(event="login", ok=True)

    def on_login_failed(self, username, password):
        self.log_event(event="login", ok=False, user=username)

    def finish_received_file(self, file):
        self._finished_file = file
        size = os.path.getsize(file)
        fault = self.lab.after_ftp_receive(file)
        self.log_event(event="received", name=os.path.basename(file), size=size, fault=fault)

    def on_file_received(self, file):
        if self._finished_file == file:
            self._finished_file = None
            return
        self.finish_received_file(file)
        self._finished_file = None

    def on_incomplete_file_received(self, file):
        size = os.path.getsize(file) if os.path.exists(file) else None
        self.log_event(event="incomplete", name=os.path.basename(file), size=size)


class FtpService:
    """Runs the FTP server on an internal loopback port; the port multiplexer hands it connections."""

    def __init__(self, lab):
        logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
        handler = type("BoundLabFtpHandler", (LabFtpHandler,), {"lab": lab})
        handler.authorizer = SessionAuthorizer(lab)
        handler.permit_foreign_addresses = False
        handler.auth_failed_timeout = 0.1
        self.server = FTPServer(("127.0.0.1", 0), handler)
        self.port = self.server.socket.getsockname()[1]
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"timeout": 0.2}, daemon=True)

    def start(self):
        self.thread.start()
