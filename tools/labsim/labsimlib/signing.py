"""The test signing key of the lab: setups and plugin installers carry an Ed25519 signature trailer."""
import base64
import os

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey

# Signed body: payload, the 64-byte Ed25519 signature of the payload, then this marker.
TRAILER_MAGIC = b"KVRSIG01"


class Signer:
    """Loads or makes the key pair in the state folder and signs bodies with it."""

    def __init__(self, state_dir):
        self.private_file = os.path.join(state_dir, "signing-private.pem")
        self.public_file = os.path.join(state_dir, "signing-public.pem")
        if os.path.isfile(self.private_file):
            with open(self.private_file, "rb") as f:
                self.key = serialization.load_pem_private_key(f.read(), password=None)
        else:
            self.key = Ed25519PrivateKey.generate()
            pem = self.key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                         serialization.NoEncryption())
            fd = os.open(self.private_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
            with os.fdopen(fd, "wb") as f:
                f.write(pem)
        public = self.key.public_key()
        with open(self.public_file, "wb") as f:
            f.write(public.public_bytes(serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo))
        self.public_raw_b64 = base64.b64encode(
            public.public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)).decode("ascii")

    def sign(self, payload, fault=None):
        """The signed body; fault "bad" spoils the signature, "none" leaves the trailer out."""
        if fault == "none":
            return payload
        signature = bytearray(self.key.sign(payload))
        if fault == "bad":
            signature[0] ^= 0xFF
        return payload + bytes(signature) + TRAILER_MAGIC
