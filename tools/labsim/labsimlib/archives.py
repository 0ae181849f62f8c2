"""Settings archives made with Info-ZIP and the plain file-base zip."""
import io
import os
import shutil
import subprocess
import tempfile
import zipfile


def make_settings_archive(entry_name, data, password, tmp_root):
    """A zip with one entry, traditional PKWARE encryption, made by `zip -P`."""
    work = tempfile.mkdtemp(dir=tmp_root)
    try:
        with open(os.path.join(work, entry_name), "wb") as f:
            f.write(data)
        out = os.path.join(work, "archive.zip")
        subprocess.run(["zip", "-q", "-X", "-P", password, out, entry_name], cwd=work, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(out, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def make_plain_zip(folder):
    """A plain zip of everything below folder, with relative names."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        if folder and os.path.isdir(folder):
            for base, dirs, files in os.walk(folder):
                dirs.sort()
                for name in sorted(files):
                    full = os.path.join(base, name)
                    z.write(full, os.path.relpath(full, folder))
    return buf.getvalue()


def default_filebase():
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("skin.ver", "; file base of the lab simulator\r\n")
    return buf.getvalue()
