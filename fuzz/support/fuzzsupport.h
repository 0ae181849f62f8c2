#pragma once

// What every fuzz target shares: a quiet scratch setting and the rule about which failures count.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class QCoreApplication;

namespace kvr::fuzz {

/// Prepares the process once for a fuzz target: a scratch folder of its own (with "nohomedir.txt",
/// so that nothing reaches the user's home), a log and Qt messages that go nowhere, and a Qt
/// application for the units that ask for one.
class TFuzzEnvironment
{
public:
    /// Sets everything up on the first call, with a GUI application on the offscreen platform when
    /// `gui` is set (for painting); later calls return the same environment.
    static TFuzzEnvironment& Instance(bool gui = false);

    /// The scratch folder (removed when the process ends normally).
    const QString& Scratch() const { return m_scratch; }
    /// The current folder the process started in.
    const QString& Origin() const { return m_origin; }
    /// A path inside the scratch folder.
    QString Path(const QString& name) const;
    /// Writes `bytes` to the scratch file `name` and returns its path; aborts when that fails, since
    /// then the target tests nothing.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    /// Removes the scratch entry `name` (file or folder with its contents).
    void Remove(const QString& name) const;

    TFuzzEnvironment(const TFuzzEnvironment&) = delete;
    TFuzzEnvironment& operator=(const TFuzzEnvironment&) = delete;

private:
    explicit TFuzzEnvironment(bool gui);
    ~TFuzzEnvironment();

    std::unique_ptr<QCoreApplication> m_application;
    QString m_origin;
    QString m_scratch;
};

/// Makes the scratch folder the current folder while one input runs (the program's units keep their
/// files in the current folder), and the starting folder again afterwards, where libFuzzer resolves
/// the relative paths of its corpus and its findings.
class TInScratch
{
public:
    /// Sets up the environment first (see TFuzzEnvironment::Instance).
    explicit TInScratch(bool gui = false);
    ~TInScratch();
    TInScratch(const TInScratch&) = delete;
    TInScratch& operator=(const TInScratch&) = delete;

    const TFuzzEnvironment& Environment() const { return m_environment; }

private:
    const TFuzzEnvironment& m_environment;
};

/// The fuzz input as bytes (copied: Qt may keep the array beyond the call).
QByteArray Bytes(const std::uint8_t* data, std::size_t size);

/// Runs `body`; an error the program raises itself (kvr::Exception) is the answer to bad input and
/// ends the step quietly. Everything else (another exception, a crash, a sanitizer report) is a
/// finding.
void Tolerating(const std::function<void()>& body);

} // namespace kvr::fuzz
