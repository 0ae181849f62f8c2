"""Installation configuration and the program folder's system settings, as the lab sees them."""
import base64
import configparser
import io
import os
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile

# Paths the simulator serves when the program folder has no system settings to name them.
DEFAULT_URLS = {
    "version": "/kvr/version.php",
    "system": "/kvr/system.php",
    "dealer": "/kvr/dealer.php",
    "articles": "/kvr/articles.php",
    "filebase": "/kvr/filebase.php",
    "order": "/kvr/order.php",
    "check": "/kvr/check.php",
    "upload": "/kvr/upload.php",
    "prepareftp": "/kvr/prepareftp.php",
    "bon": "/kvr/bon.php",
    "pay": "/kvr/pay.php",
    "card": "/kvr/card.php",
    "register": "/kvr/register.php",
    "download": "/kvr/download.php",
    "news": "/kvr/news.php",
    "agb": "/kvr/agb.php",
    "homepage": "/index.html",
    "faq": "/faq.html",
    "plugindownload": "/kvr/plugin.php",
    "pluginprojecttemplate": "/kvr/plugintemplate.php",
    "directsmile": "/kvr/directsmile.php",
    "support": "/kvr/support.php",
    "supportfile": "/kvr/supportfile.php",
    "ombralinklogin": "/partner/login.php",
    "ombralinknewuser": "/partner/newuser.php",
    "ombralinkhelp": "/partner/help.html",
}


class ConfigError(Exception):
    """The installation configuration is missing or unreadable."""


def decode_password(text, key):
    """Base64 of the password XOR-ed byte-wise with a one-byte key."""
    raw = base64.b64decode(text.strip(), validate=True)
    return bytes(b ^ (int(key) & 0xFF) for b in raw).decode("latin-1")


class LabConfig:
    """The shared values of kvr.ini plus the URL paths and servers of the program folder's system.xml."""

    def __init__(self):
        self.settings_password = ""
        self.order_password = ""
        self.ftp_separator = ""
        self.http_check_prefix = ""
        self.card_suffix = ""
        self.scrambler_phrase = ""
        self.partner_domain = ""
        self.program_dir = None
        self.urls = dict(DEFAULT_URLS)
        self.servers = []  # (id text, host text) in document order
        self.system_xml = None  # bytes of the program folder's system.xml, when found

    @staticmethod
    def load(path):
        cfg = LabConfig()
        parser = configparser.ConfigParser(interpolation=None)
        try:
            with open(path, encoding="utf-8") as f:
                parser.read_file(f)
            arch = parser["archives"]
            lab = parser["lab"]
            cfg.settings_password = decode_password(arch["SettingsPassword"], arch["SettingsPasswordKey"])
            cfg.order_password = decode_password(arch["OrderPassword"], arch["OrderPasswordKey"])
            cfg.ftp_separator = lab["FtpSessionSeparator"]
            cfg.http_check_prefix = lab["HttpCheckPrefix"]
            cfg.card_suffix = lab["CardConfirmationSuffix"]
            cfg.scrambler_phrase = lab["ScramblerKeyPhrase"]
            cfg.partner_domain = lab["PartnerMailDomain"]
        except (OSError, KeyError, ValueError, configparser.Error) as e:
            raise ConfigError("cannot read the installation configuration %s: %s" % (path, e)) from e
        cfg.program_dir = os.path.dirname(os.path.abspath(path))
        cfg.system_xml = cfg.read_program_archive("system.zip", "system.xml")
        if cfg.system_xml is not None:
            cfg.apply_system_xml(cfg.system_xml)
        return cfg

    def read_program_archive(self, zip_name, entry):
        """The XML entry of a settings archive in the program folder, or None when there is none."""
        if not self.program_dir:
            return None
        path = os.path.join(self.program_dir, zip_name)
        if not os.path.isfile(path):
            return None
        try:
            with zipfile.ZipFile(path) as z:
                return z.read(entry, pwd=self.settings_password.encode("latin-1"))
        except (OSError, KeyError, RuntimeError, zipfile.BadZipFile) as e:
            raise ConfigError("cannot read %s with the settings-archive password: %s" % (path, e)) from e

    def apply_system_xml(self, data):
        root = ET.parse(io.BytesIO(data)).getroot()
        for child in root.findall("internet/urls/*"):
            text = (child.text or "").strip()
            if not text:
                continue
            if "://" in text:
                text = urllib.parse.urlsplit(text).path or "/"
            self.urls[child.tag] = text.split("?", 1)[0]
        self.servers = []
        for child in root.findall("internet/servers/*"):
            text = (child.text or "").strip()
            host = text.split(":", 1)[1].split("@", 1)[1] if ":" in text and "@" in text else text
            self.servers.append((child.get("id", ""), host))
