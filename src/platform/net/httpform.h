#pragma once

// The parts of a multipart/form-data request.

#include <vector>

#include <QByteArray>
#include <QString>

namespace kvr {

/// The fields and files of one multipart POST, in the order they are sent. Files are read from disk
/// only while the request runs, so a form is cheap to keep and may be posted again.
class THttpForm
{
public:
    struct Part
    {
        QString name;
        QByteArray value;    ///< a field's content
        QString filePath;    ///< a file's local path; empty for a field
        QString fileName;    ///< the file name the server sees
        QString contentType; ///< the file's content type
        bool IsFile() const { return !filePath.isEmpty(); }
    };

    /// A text field, sent as UTF-8.
    void AddField(const QString& name, const QString& value);
    /// A field with the given bytes as they are.
    void AddField(const QString& name, const QByteArray& value);
    /// A file part; the file name defaults to the local file's name.
    void AddFile(const QString& name, const QString& filePath,
                 const QString& contentType = QStringLiteral("application/octet-stream"),
                 const QString& fileName = QString());

    const std::vector<Part>& Parts() const { return m_parts; }
    bool IsEmpty() const { return m_parts.empty(); }

private:
    std::vector<Part> m_parts;
};

} // namespace kvr
