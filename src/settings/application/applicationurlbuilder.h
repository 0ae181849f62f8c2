#pragma once

// The URLs of the lab's services: host and path from the system settings plus the standard keys.

#include <QString>
#include <QStringList>

namespace kvr {

/// Where the values of the standard query keys come from (the application settings).
class IUrlStandardValues
{
public:
    virtual ~IUrlStandardValues() = default;

    /// The program's file version.
    virtual QString FileVersion() const = 0;
    /// The distribution code of the version settings.
    virtual QString Distribution() const = 0;
    /// The central lab's id of the version settings.
    virtual int ZentraleId() const = 0;
    /// The id of the user's dealer, 0 when none is chosen.
    virtual int HaendlerId() const = 0;
    /// The two-character code of the operating system.
    virtual QString OsCode() const = 0;
};

/// Builds a request URL for a server of the system settings: the path (or full URL), then the
/// standard keys chosen by flags, then "name=value" parameters. Values travel as percent-encoded
/// Windows-1252 bytes, which is what the lab's servers decode.
class TApplicationUrlBuilder
{
public:
    // Flags of the standard keys, appended in this order.
    static constexpr int Version = 1; ///< "version": the program's file version
    static constexpr int Dist = 2;    ///< "dist": the distribution code
    static constexpr int Znr = 4;     ///< "znr": the central lab's id, four digits at least
    static constexpr int Hnr = 8;     ///< "hnr": the user's dealer's id, four digits at least
    static constexpr int Os = 16;     ///< "os": the operating-system code

    /// The standard values come from the application settings (read only when a flag needs them).
    TApplicationUrlBuilder();
    /// The standard values come from `values`, which must outlive the builder.
    explicit TApplicationUrlBuilder(const IUrlStandardValues& values);

    /// A full URL (one that names its scheme) is kept and `host` ignored; otherwise the URL is
    /// "http://" + host + path, or host + path when the host names its scheme itself ("https://...");
    /// an empty host leaves the path as it is. Returns the result, also kept in Url().
    const QString& Build(const QString& host, const QString& url, int flags, const QStringList& params = {});
    const QString& Url() const { return m_url; }
    /// `url` with the standard values of `flags` appended in the order of Build, each through
    /// AddRawParam: for services that read the values as they are.
    QString AddRawStandardParams(const QString& url, int flags) const;

    /// Appends "?" (the first parameter) or "&", the name, "=" and the form-encoded value.
    static QString AddParam(const QString& url, const QString& name, const QString& value);
    /// Appends "?" or "&", the name, "=" and the value with only EncodeReserved applied: for values the
    /// lab reads as they are.
    static QString AddRawParam(const QString& url, const QString& name, const QString& value);
    /// AddParam for every non-empty "name=value" text (split at its first "=").
    static QString AddParams(const QString& url, const QStringList& params);

    /// Letters, digits and "-._~" as they are, every other byte of the Windows-1252 text as %XX
    /// (a blank too, which every decoder reads the same way).
    static QString FormEncode(const QString& value);
    /// Only the characters that would change the meaning of a query or are not allowed in a URL
    /// (blank, controls, "%", "&", "+", "#", "=", "?", quotes, brackets, non-ASCII) as %XX of their
    /// Windows-1252 bytes; every ordinary value stays exactly as it is. For values the lab expects
    /// unencoded.
    static QString EncodeReserved(const QString& value);
    /// `id` with at least four digits ("0012").
    static QString FormatId(int id);
    /// Whether `text` starts with a scheme ("http://", "HTTPS://").
    static bool HasScheme(const QString& text);

private:
    const IUrlStandardValues& Values() const;

    const IUrlStandardValues* m_values = nullptr;
    QString m_url;
};

} // namespace kvr
