"""The key recipes the lab checks, and the request scrambler of the user service."""
import base64
import hashlib
import random


def md5_upper(text):
    return hashlib.md5(text.encode("cp1252", "replace")).hexdigest().upper()


def md5_lower(text):
    return hashlib.md5(text.encode("cp1252", "replace")).hexdigest()


def email5(mail):
    """The e-mail prefix of the order-service keys; an empty address counts as "notavailable"."""
    return (mail or "notavailable")[:5]


def _scramble_key(phrase, length):
    k = md5_lower(phrase)
    while len(k) < length:
        k += k[: len(k) // 2]
    return k


class ScrambleError(ValueError):
    """A scrambled text that does not undo."""


def unscramble(text, phrase):
    """Undoes the client's scrambler: Base64, complement, digit-counted hex groups, XOR with the key."""
    try:
        raw = base64.b64decode(text, validate=True)
    except ValueError as e:
        raise ScrambleError("not Base64: %s" % e) from e
    plain = bytes((~b) & 0xFF for b in raw)
    try:
        chars = plain.decode("ascii")
    except UnicodeDecodeError as e:
        raise ScrambleError("complemented bytes are not digits and hex characters") from e
    groups = []
    i = 0
    while i < len(chars):
        n = chars[i]
        if n not in "123456789":
            raise ScrambleError("group length %r at %d is not a digit 1..9" % (n, i))
        group = chars[i + 1 : i + 1 + int(n)]
        if not group:
            raise ScrambleError("empty group at the end")
        groups.append(group)
        i += 1 + int(n)
    hexs = "".join(groups)
    if len(hexs) % 2 or any(c not in "0123456789abcdef" for c in hexs):
        raise ScrambleError("not lower-case hexadecimal pairs")
    x = bytes.fromhex(hexs)
    k = _scramble_key(phrase, len(x))
    return bytes(b ^ ord(k[j]) for j, b in enumerate(x)).decode("latin-1")


def scramble(data, phrase, draw=None):
    """The client's scrambler, for tests of the undo; draw() gives the inserted digits 1..9."""
    draw = draw or (lambda: random.randint(1, 9))
    d = data.encode("latin-1")
    k = _scramble_key(phrase, len(d))
    h = bytes(b ^ ord(k[j]) for j, b in enumerate(d)).hex()
    out = []
    pos = 0
    while pos < len(h):
        n = draw()
        out.append(str(n) + h[pos : pos + n])
        pos += n
    inverted = bytes((~b) & 0xFF for b in "".join(out).encode("ascii"))
    return base64.b64encode(inverted).decode("ascii")
