"""One public port for HTTP and FTP: a client that speaks first is HTTP, one that waits is FTP."""
import select
import socket
import threading

from .httpside import LabHttpHandler, PortContext

# How long a new client may stay silent before it counts as an FTP client waiting for the greeting.
# Generous, so that an HTTP client on a loaded machine is never taken for an FTP client.
SNIFF_SECONDS = 1.0


def _pipe(a, b):
    """Copies bytes both ways until one side closes."""
    socks = [a, b]
    try:
        while True:
            readable, _, _ = select.select(socks, [], [], 1.0)
            for s in readable:
                data = s.recv(65536)
                if not data:
                    return
                (b if s is a else a).sendall(data)
    except OSError:
        return
    finally:
        for s in socks:
            try:
                s.close()
            except OSError:
                pass


class PortListener(threading.Thread):
    """Accepts on one loopback port; closes it while a "refuse" fault names the port."""

    def __init__(self, lab, port, ftp_port):
        super().__init__(daemon=True)
        self.lab = lab
        self.ftp_port = ftp_port
        self.sock = self._bind(port)
        self.port = self.sock.getsockname()[1]
        self.context = PortContext(lab, self.port)
        self.stopping = False

    @staticmethod
    def _bind(port):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", port))
        sock.listen(64)
        return sock

    def run(self):
        while not self.stopping:
            refused = self.lab.port_refused(self.port)
            if refused and self.sock is not None:
                self.sock.close()
                self.sock = None
            elif not refused and self.sock is None:
                try:
                    self.sock = self._bind(self.port)
                except OSError:
                    threading.Event().wait(0.1)
                    continue
            if self.sock is None:
                threading.Event().wait(0.1)
                continue
            readable, _, _ = select.select([self.sock], [], [], 0.1)
            if readable:
                try:
                    conn, addr = self.sock.accept()
                except OSError:
                    continue
                threading.Thread(target=self.sniff, args=(conn, addr), daemon=True).start()

    def sniff(self, conn, addr):
        try:
            readable, _, _ = select.select([conn], [], [], SNIFF_SECONDS)
            if readable:
                if not conn.recv(1, socket.MSG_PEEK):
                    conn.close()
                    return
                LabHttpHandler(conn, addr, self.context)
                try:
                    conn.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
                conn.close()
                return
            if self.lab.fault_value("drop", "ftp"):
                self.lab.state.log({"proto": "ftp", "port": self.port, "event": "connect", "fault": "dropped"})
                conn.close()
                return
            inner = socket.create_connection(("127.0.0.1", self.ftp_port))
            _pipe(conn, inner)
        except OSError:
            conn.close()
