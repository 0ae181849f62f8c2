#pragma once

// Proves that a folder can be written to.

#include <functional>

#include <QString>

namespace kvr {

/// Writes a small test file into a folder and removes it again. A folder that cannot be written to
/// is only logged as a warning: the check never raises and shows nothing.
class TApplicationTempFolderChecker
{
public:
    /// Writes `text` to the file `path`; true on success. Replaceable so that tests can refuse writing.
    using FileWriter = std::function<bool(const QString& path, const QByteArray& text)>;

    TApplicationTempFolderChecker();
    explicit TApplicationTempFolderChecker(FileWriter writer);

    /// True when the test file could be written.
    bool Execute(const QString& folder);

private:
    FileWriter m_writer;
};

} // namespace kvr
