#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/<target>/seeds/: a handful of small valid
inputs each, built here from the program's own sample files and from pictures made with ImageMagick.

    fuzz/makeseeds.py SETTINGSARCHIVE_TOOL

SETTINGSARCHIVE_TOOL is the settings-archive tool of a normal build (build/tools/settingsarchive/
settingsarchive); it packs the encrypted archive seeds with the installation's password. Inputs that
a fuzzer once found failing are kept in the same folders under their own names and are not touched.
"""
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def seed(target, name, data):
    folder = os.path.join(top, "fuzz", target, "seeds")
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(os.path.join(top, path), "rb") as f:
        return f.read()


def settings_xml():
    for name in ["system.xml", "user.xml", "version.xml", "dealer.xml", "update.xml"]:
        seed("settingsxml", name, read("data/archives/" + name))
    seed("settingsxml", "user-oldest.xml", read("tests/fixtures/user/user-oldest.xml"))
    seed("settingsxml", "version-oldest.xml", read("tests/fixtures/version/oldest-layout.xml"))
    seed("settingsxml", "artikelstamm.xml", read("tests/fixtures/artikelstamm/preise.xml"))


def plain_zip(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buffer.getvalue()


def settings_archive(tool):
    system = read("data/archives/system.xml")
    with tempfile.TemporaryDirectory() as work:
        for name in ["system", "user"]:
            xml = os.path.join(top, "data/archives", name + ".xml")
            archive = os.path.join(work, "system.zip")
            # The entry is named after the archive, so every archive seed is a system.zip.
            subprocess.run([tool, "--config", os.path.join(top, "data/kvr.ini"), "pack", xml, archive],
                           check=True)
            with open(archive, "rb") as f:
                seed("settingsarchive", "encrypted-" + name, b"\x00" + f.read())
    seed("settingsarchive", "plain", b"\x00" + plain_zip([("system.xml", system)]))
    seed("settingsarchive", "other-entry-first",
         b"\x00" + plain_zip([("readme.txt", b"x" * 100), ("system.xml", system)]))
    seed("settingsarchive", "content-system", b"\x01" + system)
    seed("settingsarchive", "content-version", b"\x03" + read("data/archives/version.xml"))
    seed("settingsarchive", "content-user", b"\x05" + read("tests/fixtures/user/user-oldest.xml"))


def crlf(lines):
    return b"".join(line.encode("cp1252") + b"\r\n" for line in lines)


def auftrag_dsc():
    seed("auftragdsc", "upload", crlf([
        '12345678 kunde@example.de "KVR3" V1.0 O0', "Filiale:0007", "Name: Jörg Müller",
        "Strasse: Hauptstraße 5", "PLZ: 80331", "Ort: München", "Land:D", "Zahlungsart:E",
        "2, 007 Abzug 10x15 MIT autom. Korr.   EUR   0.19, u1.jpg, urlaub.jpg",
        "1, 123 Poster 50x75 mit einer sehr la EUR  12.50, u2.jpg"]))
    seed("auftragdsc", "disc-voucher-delivery", crlf([
        '999999  "KVR3" G1.0 O1', "Filiale:1234", "Name: Café Ölmühle", "Strasse: Am Bach 3",
        "PLZ: 1010  \x1eÄngste GmbH\x1eGasse 2\x1e8010\x1eGraz\x1eA", "Ort: Wien", "Land:A",
        "Zahlungsart:K:TX-42", "3, 042 Leinwand 30×40 € Aktion OHNE a EUR1234.50, 000001.jpg, Foto 1.JPG",
        "1, 999 abz.Wertbon                   EUR  10.00, "]))
    seed("auftragdsc", "shop", crlf([
        '4711   a@b.at "KVR3" V1.0 O?', "Filiale:0055", "Name: Anna", "Strasse: Weg 1", "PLZ: 12345",
        "Ort: Berlin", "Land:D", "Zahlungsart:B:10020030:987654",
        "1, 999 zzgl.Freitext                 EUR   3.50, "]))


def filelist():
    seed("filelist", "two-files", """<?xml version="1.0" encoding="UTF-8"?>
<uploaddata>
  <position>
    <uploadFilename>u1.jpg</uploadFilename>
    <orderFilenames>
      <filename>1-urlaub.jpg</filename>
      <filename>3-urlaub.jpg</filename>
    </orderFilenames>
  </position>
  <position>
    <uploadFilename>u2.jpg</uploadFilename>
    <orderFilenames>
      <filename>2-poster &amp; &lt;mehr&gt;.jpg</filename>
    </orderFilenames>
  </position>
</uploaddata>
""")
    seed("filelist", "empty", '<?xml version="1.0" encoding="UTF-8"?>\n<uploaddata/>\n')


def auftrag_xml():
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n<auftrag version="1" id="7">\n'
            "  <archivid>A-1</archivid>\n"
            "  <kunde><name>Jörg Müller</name><strasse>Weg 1</strasse><land>D</land><plz>80331</plz>"
            "<ort>München</ort><email>k@example.de</email></kunde>\n")
    image = ('    <position bild="True"><artikelnr>P10</artikelnr><bezeichnung>Abzug 10x15</bezeichnung>'
             "<preis>0.19</preis><anzahl>2</anzahl><filename>1-urlaub.jpg</filename>"
             "<oberflaechesupported>3</oberflaechesupported><oberflaeche>1</oberflaeche>"
             "<breite>3000</breite><hoehe>2000</hoehe><produktlinie>FOTO</produktlinie>"
             "<auspraegungCodes>KM</auspraegungCodes><checksum>abc</checksum><positionid>1</positionid>"
             "<filenameOriginal>urlaub.jpg</filenameOriginal></position>\n")
    seed("auftragxml", "invoice-images", head +
         '  <cdonly>False</cdonly>\n  <produktlinie>FOTO</produktlinie>\n  <zahlungsart typ="invoice"/>\n'
         "  <positionen>\n" + image +
         '    <position><artikelnr>VERS</artikelnr><bezeichnung>Versand</bezeichnung><preis>4.9</preis>'
         "<anzahl>1</anzahl></position>\n  </positionen>\n</auftrag>\n")
    seed("auftragxml", "card-voucher-delivery", head +
         '  <lieferkunde active="True"><name>Anna</name><strasse>Gasse 2</strasse><land>A</land>'
         "<plz>8010</plz><ort>Graz</ort></lieferkunde>\n"
         '  <cdonly>True</cdonly>\n  <produktlinie/>\n'
         '  <zahlungsart typ="creditcard"><id>TX-42</id></zahlungsart>\n'
         "  <gutschein><nr>GS1</nr><wert>10</wert><betragmin>0</betragmin><type>percent</type>"
         "<used>False</used><artikelgruppe>PRINT</artikelgruppe></gutschein>\n"
         "  <positionen>\n" + image.replace("<positionid>1", "<parentid>0</parentid><positionid>2") +
         "  </positionen>\n</auftrag>\n")
    seed("auftragxml", "bank-empty", head +
         '  <cdonly>False</cdonly>\n  <zahlungsart typ="bankcollection"><blz>10020030</blz>'
         "<kontonr>987654</kontonr></zahlungsart>\n</auftrag>\n")


def ftp_listing():
    seed("ftplisting", "unix",
         "total 12\r\ndrwxr-xr-x   2 lab  lab      4096 Jan 01 12:00 .\r\n"
         "drwxr-xr-x   2 lab  lab      4096 Jan 01 12:00 ..\r\n"
         "-rw-r--r--   1 lab  lab    123456 Mar 14  2024 order 1.zip\r\n"
         "lrwxrwxrwx   1 lab  lab         9 Dec 31 23:59 latest -> order 1.zip\r\n"
         "drwxr-xr-x   3 1000 1000      512 Feb  2 08:05 inbox\r\n")
    seed("ftplisting", "dos",
         "01-31-24  09:15PM       <DIR>          inbox\r\n"
         "02-01-2024  10:00          1048576 big file.jpg\r\n"
         "12-24-23  11:59AM                0 empty.txt\n")


def convert(arguments, suffix):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out." + suffix)
        subprocess.run(["convert"] + arguments + [out], check=True)
        with open(out, "rb") as f:
            return f.read()


def exif_app1(orientation, thumbnail, width, height):
    """An APP1 segment "Exif" with a big-endian TIFF block: IFD0 with the orientation and a pointer
    to the EXIF IFD (pixel dimensions), IFD1 with the JPEG thumbnail."""
    def ifd(entries, next_offset):
        out = struct.pack(">H", len(entries))
        for tag, kind, count, value in entries:
            out += struct.pack(">HHI", tag, kind, count) + value
        return out + struct.pack(">I", next_offset)

    short = lambda v: struct.pack(">HH", v, 0)
    long_ = lambda v: struct.pack(">I", v)
    ifd0_at = 8
    ifd0_size = 2 + 2 * 12 + 4
    exif_at = ifd0_at + ifd0_size
    exif_size = 2 + 2 * 12 + 4
    ifd1_at = exif_at + exif_size
    ifd1_size = 2 + 3 * 12 + 4
    thumb_at = ifd1_at + ifd1_size
    tiff = b"MM\x00\x2a" + long_(ifd0_at)
    tiff += ifd([(0x0112, 3, 1, short(orientation)), (0x8769, 4, 1, long_(exif_at))], ifd1_at)
    tiff += ifd([(0xA002, 4, 1, long_(width)), (0xA003, 4, 1, long_(height))], 0)
    tiff += ifd([(0x0103, 3, 1, short(6)), (0x0201, 4, 1, long_(thumb_at)),
                 (0x0202, 4, 1, long_(len(thumbnail)))], 0)
    tiff += thumbnail
    payload = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def image():
    # The first byte chooses the extension: 0 .jpg, 1 .png, 2 .tif.
    plain = convert(["-size", "32x24", "gradient:red-blue", "-quality", "80"], "jpg")
    seed("image", "plain.jpg", b"\x00" + plain)
    seed("image", "progressive.jpg",
         b"\x00" + convert(["-size", "40x30", "plasma:", "-seed", "1", "-interlace", "JPEG"], "jpg"))
    seed("image", "grey.jpg", b"\x00" + convert(["-size", "17x9", "gradient:", "-colorspace", "Gray"], "jpg"))
    seed("image", "cmyk.jpg", b"\x00" + convert(["-size", "16x16", "xc:orange", "-colorspace", "CMYK"], "jpg"))
    thumbnail = convert(["-size", "8x6", "xc:green", "-strip"], "jpg")
    exif = exif_app1(6, thumbnail, 32, 24)
    seed("image", "exif-rotated.jpg", b"\x00" + plain[:2] + exif + plain[2:])
    seed("image", "small.png", b"\x01" + convert(["-size", "12x10", "xc:#336699"], "png"))
    seed("image", "small.tif", b"\x02" + convert(["-size", "12x10", "xc:#996633", "-compress", "LZW"], "tif"))
    seed("image", "exif-as-tif.jpg", b"\x02" + plain[:2] + exif + plain[2:])


def safe_zip():
    seed("safezip", "files-and-folders", plain_zip([
        ("readme.txt", b"hello\n"), ("bilder/", b""), ("bilder/a.jpg", b"\xff\xd8\xff\xd9"),
        ("tief/unten/b.txt", b"b" * 300)]))
    seed("safezip", "climbing", plain_zip([("../outside.txt", b"x"), ("ok.txt", b"y"),
                                           ("a\\..\\..\\win.txt", b"z"), ("/abs.txt", b"w")]))
    # A link entry the way Info-ZIP stores one: Unix mode with the link bit, target as content.
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        info = zipfile.ZipInfo("link")
        info.create_system = 3
        info.external_attr = (0o120777 << 16)
        z.writestr(info, "../../etc")
        z.writestr("link/through.txt", b"t")
    seed("safezip", "link", buffer.getvalue())
    stored = io.BytesIO()
    with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as z:
        z.writestr("same.txt", b"1")
        z.writestr("SAME.txt", b"2")
        z.writestr("same.txt/child", b"3")
    seed("safezip", "stored-clashing", stored.getvalue())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    settings_xml()
    settings_archive(sys.argv[1])
    auftrag_dsc()
    filelist()
    auftrag_xml()
    ftp_listing()
    image()
    safe_zip()


if __name__ == "__main__":
    main()
