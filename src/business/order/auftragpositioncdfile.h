#pragma once

// An extra file of an order that goes on the disc unchanged.

#include <memory>

#include <QString>

#include "business/order/auftragitem.h"

namespace kvr {

/// A file burnt on the disc as it is; not an article position and never priced.
class TAuftragPositionCdFile : public TAuftragItem
{
public:
    TAuftragPositionCdFile() = default;

    const QString& Directory() const { return m_directory; }
    void SetDirectory(const QString& folder) { m_directory = folder; }
    const QString& Filename() const { return m_filename; }
    void SetFilename(const QString& name) { m_filename = name; }
    /// The file was copied into the working folder.
    bool Copied() const { return m_copied; }
    void SetCopied(bool copied) { m_copied = copied; }

    /// The folder, with a separator added when it lacks one, followed by the file name.
    QString GetFullFileName() const { return JoinFileName(m_directory, m_filename); }

    /// From another disc file: folder, name and the copied flag.
    void Assign(const TAuftragItem& other) override;
    std::unique_ptr<TAuftragItem> Clone() const override;

private:
    QString m_directory;
    QString m_filename;
    bool m_copied = false;
};

} // namespace kvr
