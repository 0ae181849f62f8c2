#pragma once

// The base of every settings archive: one XML document in its own password-protected ZIP.

#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace kvr {

/// What a settings class says about its archive without an instance: its class name for messages,
/// its archive's file name and whether the archive lives in the user's home folder.
struct TSettingsDescriptor
{
    QString className;
    QString fileName;
    bool inHomeDir = false;

    /// The folder rule: the home folder followed by "/" when `inHomeDir` is set and "nohomedir.txt"
    /// was absent at start; otherwise empty, meaning the current folder.
    QString Directory() const;
    /// Directory() + fileName.
    QString ArchivePath() const;
};

/// A persistent settings object stored as the only entry (FileName with ".xml") of its settings archive.
///
/// Construction has two phases: the subclass constructor builds the object's parts, then
/// AfterConstruction() loads the archive when AutoLoad is set. TSettings::Create<T>(...) does both, so
/// a settings object either comes back loaded or not at all.
///
/// A subclass typically:
///   - declares `static const TSettingsDescriptor& ClassDescriptor()` and overrides Descriptor() to
///     return it (class name, archive file name, in-home flag);
///   - overrides ReadXml (document to fields) and, when it is ever saved, WriteXml (fields into the
///     stored document; elements it does not know stay as they are);
///   - overrides Upgrade for its dated steps: call the inherited Upgrade first, then ApplyUpgradeStep for
///     each step in ascending date order, and return whether anything changed;
///   - overrides Save to raise "<Class>.Save: Unsupported Method" where the program never writes the archive
///     (RaiseUnsupportedSave does it), or Load to load only when the archive exists.
class TSettings
{
public:
    static const TSettingsDescriptor& ClassDescriptor();

    /// Creates a T from `args`, then runs AfterConstruction (the load when AutoLoad is set).
    template <class T, class... Args> static std::unique_ptr<T> Create(Args&&... args)
    {
        auto settings = std::make_unique<T>(std::forward<Args>(args)...);
        settings->AfterConstruction();
        return settings;
    }

    virtual ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    /// The class's descriptor (override in every subclass with an archive of its own).
    virtual const TSettingsDescriptor& Descriptor() const;
    QString ClassName() const { return Descriptor().className; }

    /// The archive's file name; the base raises "TSettings.FileName: Unsupported Method" when the
    /// descriptor names none. May be overridden where the name is decided at run time.
    virtual QString FileName() const;
    /// The archive's folder (the descriptor's folder rule); empty means the current folder.
    virtual QString Directory() const;
    virtual bool InHomeDir() const;
    /// Directory() + FileName().
    QString ArchivePath() const;
    /// The entry name: FileName() with ".xml" as extension, without folder.
    QString EntryName() const;

    /// Reads the archive: open (step 0), parse (1), upgrade with immediate write-back when it changed
    /// something (2), ReadXml (3). Failures become "error in %s.Load@%d" (class name, step).
    virtual void Load();
    /// The document to fields. Base: nothing.
    virtual void ReadXml(const QDomDocument& document);
    /// Rewrites the archive from the stored document with this object's values written into it.
    /// The archive must exist. Failures become "error in %s.Save".
    virtual void Save();
    /// Fields into the stored document. Base: nothing.
    virtual void WriteXml(QDomDocument& document);
    /// Applies the class's dated upgrade steps; returns whether the document changed. Base: false.
    virtual bool Upgrade(QDomDocument& document);

    /// Loads when AutoLoad is set. A failure is logged as "Error loading settings <class>:<message>" and
    /// raised again wrapped in "%s.AfterConstruction".
    void AfterConstruction();
    bool AutoLoad() const { return m_autoLoad; }
    void SetAutoLoad(bool autoLoad) { m_autoLoad = autoLoad; }

    /// The entry's bytes. Raises "Zipfile %s not found", "%s not found in zipfile %s" or the archive's error.
    QByteArray OpenXmlStream() const;
    /// Writes `document` (indented, UTF-8) as the entry, dated now; other entries of the archive stay.
    /// Raises "Error zipping stream to %s: %s, Code (%d)".
    void SaveXml(const QDomDocument& document) const;

    /// The password of every settings archive, from the installation configuration. Never log it.
    static QByteArray GetSettingsZipPassword();
    /// The text of the direct child `name` of `element`. When missing: logs the Warning
    /// "ChildNode <name> not found, using default value '<default>'", then raises "Child <name> not found"
    /// when `required`, else returns `defaultValue`.
    static QString ReadChildValue(const QDomElement& element, const QString& name,
                                  const QString& defaultValue, bool required = false);

    /// Parses settings XML; raises the parser's error with line and column.
    static QDomDocument ParseXml(const QByteArray& bytes);
    /// The document as written into an archive: indented, with a UTF-8 declaration.
    static QByteArray SerializeXml(const QDomDocument& document);

    /// Whether "nohomedir.txt" was in the current folder when settings were first used.
    static bool NoHomeDir();
    /// Looks for "nohomedir.txt" in the current folder again (start-up and tests).
    static void DetectNoHomeDir();

protected:
    TSettings();

    /// One dated upgrade step: when the root's "version" attribute compares lower than `date`
    /// (yyyymmdd, as text; a missing attribute is lower than every date), runs `change` on the root
    /// element, sets "version" to `date` and returns true.
    static bool ApplyUpgradeStep(QDomDocument& document, const QString& date,
                                 const std::function<void(QDomElement& root)>& change);
    /// Raises "<class>.Save: Unsupported Method" for classes whose archive the program never writes.
    [[noreturn]] void RaiseUnsupportedSave() const;

private:
    bool m_autoLoad = true;
};

} // namespace kvr
