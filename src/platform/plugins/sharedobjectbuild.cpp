/*
 * Finds one named section in an ELF file and returns its text without loading the library. Read
 * checks the magic, byte order and class, then picks the 32-bit or 64-bit header types for
 * ReadSection, which goes from the file header to the table of section names and on to the
 * matching section. Offsets taken from the file are checked against its size before anything is
 * read there.
 */
#include "platform/plugins/sharedobjectbuild.h"

#include <elf.h>

#include <cstring>

#include <QByteArray>
#include <QFile>

#include "platform/plugins/pluginabi.h"

namespace kvr {

namespace {

// A build text is a short dotted version; anything longer is cut, so a hostile file cannot make us
// read much.
constexpr qint64 kMaxBuildBytes = 256;
// More section headers than this is no plugin we could have built.
constexpr quint64 kMaxSections = 65536;

template <class T> bool ReadAt(QFile& file, quint64 offset, T& value)
{
    // Compares by subtraction, because offset + sizeof(T) could wrap for a huge offset. In a
    // 100-byte file, offset 90 leaves 10 bytes, too few for a 64-byte section header.
    if (offset > quint64(file.size()) || sizeof(T) > quint64(file.size()) - offset)
        return false;
    if (!file.seek(qint64(offset)))
        return false;
    return file.read(reinterpret_cast<char*>(&value), sizeof(T)) == qint64(sizeof(T));
}

QByteArray ReadBytes(QFile& file, quint64 offset, quint64 size)
{
    if (offset > quint64(file.size()) || size > quint64(file.size()) - offset || !file.seek(qint64(offset)))
        return {};
    return file.read(qint64(size));
}

template <class Ehdr, class Shdr> QString ReadSection(QFile& file)
{
    Ehdr header{};
    if (!ReadAt(file, 0, header) || header.e_shoff == 0 || header.e_shoff >= quint64(file.size()) ||
        header.e_shentsize != sizeof(Shdr))
        return {};

    Shdr first{};
    if (!ReadAt(file, header.e_shoff, first))
        return {};
    // Files with very many sections keep the real count and string-table index in section 0.
    const quint64 count = header.e_shnum != 0 ? header.e_shnum : quint64(first.sh_size);
    const quint64 namesIndex = header.e_shstrndx == SHN_XINDEX ? quint64(first.sh_link) : header.e_shstrndx;
    if (count == 0 || count > kMaxSections || namesIndex >= count)
        return {};

    auto sectionAt = [&](quint64 index, Shdr& section) {
        return ReadAt(file, header.e_shoff + index * sizeof(Shdr), section);
    };
    Shdr names{};
    if (!sectionAt(namesIndex, names) || names.sh_type != SHT_STRTAB)
        return {};
    const QByteArray nameTable = ReadBytes(file, names.sh_offset, names.sh_size);
    if (nameTable.isEmpty())
        return {};

    const QByteArray wanted(KVR_PLUGIN_BUILD_SECTION);
    // Section 0 is the reserved null entry, so the search starts at 1.
    for (quint64 i = 1; i < count; ++i) {
        Shdr section{};
        if (!sectionAt(i, section))
            return {};
        if (section.sh_name >= quint64(nameTable.size()))
            continue;
        const char* name = nameTable.constData() + section.sh_name;
        const qsizetype room = nameTable.size() - qsizetype(section.sh_name);
        // A damaged table may lack the closing zero byte, so the length is measured only within
        // the remaining room. Comparing lengths first keeps a longer name such as ".kvr_build2"
        // from matching.
        if (qstrnlen(name, size_t(room)) != size_t(wanted.size()) ||
            std::memcmp(name, wanted.constData(), wanted.size()) != 0)
            continue;
        // Such a section occupies no bytes in the file, so its offset would lead to unrelated
        // data.
        if (section.sh_type == SHT_NOBITS)
            return {};
        const quint64 size = qMin<quint64>(section.sh_size, kMaxBuildBytes);
        QByteArray text = ReadBytes(file, section.sh_offset, size);
        const qsizetype end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
        return QString::fromUtf8(text).trimmed();
    }
    return {};
}

} // namespace

QString TSharedObjectBuild::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    unsigned char ident[EI_NIDENT] = {};
    if (file.read(reinterpret_cast<char*>(ident), EI_NIDENT) != EI_NIDENT ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Header fields are read as raw memory without byte swapping, so the other byte order would
    // give wrong offsets and counts.
    if (ident[EI_DATA] != ELFDATA2LSB)
        return {};
#else
    if (ident[EI_DATA] != ELFDATA2MSB)
        return {};
#endif
    if (ident[EI_CLASS] == ELFCLASS64)
        return ReadSection<Elf64_Ehdr, Elf64_Shdr>(file);
    if (ident[EI_CLASS] == ELFCLASS32)
        return ReadSection<Elf32_Ehdr, Elf32_Shdr>(file);
    return {};
}

} // namespace kvr
