/*
 * Runs a plugin from version check to finished positions. Execute wraps Run, which loads the
 * library, hands over settings and callbacks, calls Run2 or else Run, and passes the answer to the
 * position factory. While the plugin runs, it calls back through static C functions that lead to
 * the runner's own methods and from there to the host. Exceptions from these callbacks are parked
 * in a member and raised again once the plugin has returned. The library stays loaded until Run
 * ends, because plugin objects and the last export are still used after the main call.
 */
#include "business/plugins/pluginrunner.h"

#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/plugins/pluginhost.h"
#include "business/plugins/pluginpositionfactory.h"
#include "platform/plugins/pluginabi.h"
#include "platform/plugins/pluginlibrary.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/pluginversiongate.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/safepath.h"

namespace kvr {

namespace {

const QString kClassName = QStringLiteral("TPluginRunner");

void LogInfo(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Information);
}

/// The positions Run returned: the plugin's objects, each holding one reference, released (with the
/// interface references taken from them) before the library goes.
class HostPositionList
{
public:
    // The C struct carries a pointer back to this object, through which the static Add finds the
    // vector. A copy would still point to the first object, hence the deleted copy operations.
    HostPositionList()
    {
        m_list.host = this;
        m_list.Add = &HostPositionList::Add;
    }
    ~HostPositionList() { Clear(); }

    /// Releases the plugin's objects.
    void Clear()
    {
        // The vector is emptied before the first Release, so a second call, such as the one from
        // the destructor, finds nothing and no reference is released twice.
        for (KvrPluginPosition* object : std::exchange(m_objects, {})) {
            if (object && object->vtbl && object->vtbl->Release)
                object->vtbl->Release(object);
        }
    }
    HostPositionList(const HostPositionList&) = delete;
    HostPositionList& operator=(const HostPositionList&) = delete;

    KvrPositionList* List() { return &m_list; }

    /// What the objects say through their position interface.
    std::vector<TPluginPositionFactory::TListEntry> Read() const
    {
        // Each object is asked for the position interface by its id. The pointer it returns is a
        // reference of its own and is released separately from the one held in m_objects.
        static const uint8_t iid[16] = KVR_PLUGIN_POSITION_IID;
        std::vector<TPluginPositionFactory::TListEntry> entries;
        for (KvrPluginPosition* object : m_objects) {
            void* found = nullptr;
            if (object == nullptr || object->vtbl == nullptr || object->vtbl->QueryInterface == nullptr ||
                object->vtbl->QueryInterface(object, iid, &found) != 0 || found == nullptr)
                throw Exception(QStringLiteral("A position of the plugin does not support IPluginPosition"));
            auto* position = static_cast<KvrPluginPosition*>(found);
            const KvrPluginPositionVtbl& v = *position->vtbl;
            TPluginPositionFactory::TListEntry entry;
            // All seven accessors are tested before the first is called, so an entry is either
            // filled completely or not used at all.
            const bool complete = v.GetArticleText && v.GetPrice && v.GetCount && v.GetFileName &&
                                  v.GetThumbnailFileName && v.GetPositionId && v.GetParentId;
            if (complete) {
                // fromUtf8 copies the text, so the entry stays valid after the plugin's object is
                // released and the library is gone.
                entry.articleText = QString::fromUtf8(v.GetArticleText(position));
                entry.price = v.GetPrice(position);
                entry.count = v.GetCount(position);
                entry.fileName = QString::fromUtf8(v.GetFileName(position));
                entry.thumbnailFileName = QString::fromUtf8(v.GetThumbnailFileName(position));
                entry.positionId = v.GetPositionId(position);
                entry.parentId = v.GetParentId(position);
            }
            // Released before the exception for a missing accessor, otherwise that path would leak
            // the reference.
            if (v.Release)
                v.Release(position);
            if (!complete)
                throw Exception(
                    QStringLiteral("A position of the plugin lacks an accessor of IPluginPosition"));
            entries.push_back(entry);
        }
        return entries;
    }

private:
    // Called by the plugin during Run. It stores the pointer without taking a further reference,
    // and an exception, such as one for lack of memory, becomes an error code because it must not
    // pass through the plugin's C frames.
    static int32_t Add(KvrPositionList* list, KvrPluginPosition* position)
    {
        try {
            static_cast<HostPositionList*>(list->host)->m_objects.push_back(position);
            return KVR_CALLBACK_OK;
        } catch (...) {
            return KVR_CALLBACK_ERROR;
        }
    }

    KvrPositionList m_list{};
    std::vector<KvrPluginPosition*> m_objects;
};

// Callers test the result: a null pointer means that the plugin does not offer this export. The
// type must match the export's real signature, since the cast cannot check it.
template <class T> T Export(const IPluginLibrary& library, const char* name)
{
    return reinterpret_cast<T>(library.Symbol(name));
}

} // namespace

/// The C entry points the plugin calls back; each keeps every error on the program's side.
class TPluginRunner::Callbacks
{
public:
    // Runs a callback body and stops exceptions from unwinding through the plugin. The context is
    // the runner pointer given at registration. The first exception is kept for
    // RethrowCallbackError; later ones are dropped, and the plugin only sees the error code.
    template <class F> static int32_t Barrier(void* context, F&& body)
    {
        auto* runner = static_cast<TPluginRunner*>(context);
        try {
            return body(*runner);
        } catch (...) {
            if (!runner->m_callbackError)
                runner->m_callbackError = std::current_exception();
            return KVR_CALLBACK_ERROR;
        }
    }

    static int32_t ImageViewer(void* context, const char* fileName, const char* articleText, int32_t angle,
                               int32_t* changed, int32_t* effectsApplied)
    {
        return Barrier(context, [&](TPluginRunner& runner) {
            bool effects = false;
            // A null text from the plugin is treated as an empty one. On cancel the function
            // returns before the two output values are touched, so the plugin finds its own values
            // in them.
            if (!runner.EditImage(QString::fromUtf8(fileName ? fileName : ""),
                                  QString::fromUtf8(articleText ? articleText : ""), angle, &effects))
                return KVR_CALLBACK_CANCELLED;
            if (changed)
                *changed = 1;
            if (effectsApplied)
                *effectsApplied = effects ? 1 : 0;
            return KVR_CALLBACK_OK;
        });
    }

    static int32_t ImageViewerReadOnly(void* context, const char* fileName, int32_t angle)
    {
        return Barrier(context, [&](TPluginRunner& runner) {
            runner.ViewImage(QString::fromUtf8(fileName ? fileName : ""), angle);
            return KVR_CALLBACK_OK;
        });
    }

    static int32_t Preisliste(void* context, const char* articleNumbers)
    {
        return Barrier(context, [&](TPluginRunner& runner) {
            runner.ShowPriceList(QString::fromUtf8(articleNumbers ? articleNumbers : ""));
            return KVR_CALLBACK_OK;
        });
    }
};

// Host and catalogue are held by reference and must outlive the runner; the settings are taken
// over.
TPluginRunner::TPluginRunner(TPluginRunSettings settings, IPluginHost& host, const TArtikelKatalog& katalog)
    : m_settings(std::move(settings)), m_host(host), m_katalog(katalog)
{
}

TPluginRunner::~TPluginRunner() = default;

QString TPluginRunner::OutsidePluginsText(const QString& path)
{
    return QStringLiteral("Could not load module %1: it does not lie below the plugins folder").arg(path);
}

// The first entry whose name equals the plugin's id, ignoring case, supplies the minimums. For a
// plugin that is not listed both stay empty, and the version gate decides on that basis. Either
// output pointer may be null.
bool TPluginRunner::IsPluginTooOld(const TPluginInfo& plugin, QString* minVersion, QString* minBuild) const
{
    QString minimumVersion;
    QString minimumBuild;
    for (const TSystemSettingsPlugin& listed : m_settings.pluginVersions) {
        if (listed.Name.compare(plugin.Settings().Id, Qt::CaseInsensitive) == 0) {
            minimumVersion = listed.MinVersion;
            minimumBuild = listed.MinBuild;
            break;
        }
    }
    if (minVersion)
        *minVersion = minimumVersion;
    if (minBuild)
        *minBuild = minimumBuild;
    return TPluginVersionGate::IsTooOld(plugin.Settings().Version, plugin.DllBuild(), minimumVersion,
                                        minimumBuild);
}

void TPluginRunner::Log(const TPluginInfo& plugin) const
{
    try {
        LogInfo(QStringLiteral("Loading plugin %1, version %2")
                    .arg(plugin.Settings().Name, plugin.Settings().Version));
        const QDateTime modified = QFileInfo(plugin.DllPath()).lastModified();
        const QString stamp =
            modified.isValid() ? modified.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
        LogInfo(QStringLiteral("Using dll %1, %2").arg(plugin.DllPath(), stamp));
    } catch (...) {
        RethrowWrapped(QStringLiteral("Error in %1.Log").arg(kClassName));
    }
}

void TPluginRunner::Execute(const TPluginInfo& plugin, const QString& pluginData, const TAuftrag& auftrag)
{
    try {
        // The silent abort has to be caught ahead of the general handler, which would wrap it like
        // an error. It can also come from a callback, since Run raises the parked exception again.
        Run(plugin, pluginData, auftrag);
    } catch (const SilentAbort&) {
        TLogFile::Instance().Log(QStringLiteral("Plugin run cancelled"), TLogLevel::Information);
    } catch (...) {
        RethrowWrapped(kClassName + QStringLiteral(".Execute"));
    }
}

// Called as soon as Run2 or Run has returned, before the answer is evaluated, so the handler also
// fires when a callback failed. The library itself is still loaded at this moment.
void TPluginRunner::Unloaded()
{
    LogInfo(QStringLiteral("Unloading plugin"));
    if (m_onPluginUnloaded)
        m_onPluginUnloaded();
}

void TPluginRunner::RethrowCallbackError()
{
    // Taking the exception out of the member before raising it keeps it from showing up again in a
    // later run. Without a parked error the call does nothing.
    if (std::exception_ptr error = std::exchange(m_callbackError, nullptr))
        std::rethrow_exception(error);
}

void TPluginRunner::Run(const TPluginInfo& plugin, const QString& pluginData, const TAuftrag& auftrag)
{
    Log(plugin);
    QString minVersion;
    QString minBuild;
    // Decided from the plugin's description before loading, so no code of a plugin that is too old
    // gets executed.
    if (IsPluginTooOld(plugin, &minVersion, &minBuild))
        throw Exception(
            QStringLiteral("Plugin version %1 (build %2) is too old, min. version is %3 (build %4)")
                .arg(plugin.Settings().Version, plugin.DllBuild(), minVersion, minBuild));

    const QString path = plugin.DllPath();
    const QString pluginsDir = QDir(m_settings.appDir).filePath(QStringLiteral("plugins"));
    // Resolved paths, so that neither ".." nor a link leads out of the plugins folder.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // The library must lie in a subfolder: plugins/abc/abc.so is accepted, plugins/abc.so is not.
    // A file that does not exist has an empty canonical path and is refused here as well.
    if (path.isEmpty() || resolved.isEmpty() || !TSafePath::LiesBelow(resolved, pluginsDir) ||
        QFileInfo(resolved).canonicalPath() == QFileInfo(pluginsDir).canonicalFilePath())
        throw Exception(OutsidePluginsText(path));
    QString reason;
    // Opens the resolved path, the same one that was just compared with the plugins folder. The
    // loader's reason goes to the log, while the exception names the configured path.
    const std::unique_ptr<IPluginLibrary> library = TSharedLibrary::Open(resolved, &reason);
    if (!library) {
        TLogFile::Instance().Log(QStringLiteral("dlopen: %1").arg(reason), TLogLevel::Error);
        throw Exception(QStringLiteral("Could not load module ") + path);
    }
    // Declared after the library, so that the plugin's objects are released before it is unloaded.
    HostPositionList runList;
    // Drops an error that an earlier run may have left behind by ending before it was raised.
    m_callbackError = nullptr;

    // Skips an export the plugin does not have. The UTF-8 bytes live only until the call returns,
    // so the plugin has to copy what it wants to keep.
    const auto setText = [&](const char* name, const QString& value) {
        if (auto call = Export<KvrSetText>(*library, name))
            call(value.toUtf8().constData());
    };
    if (!m_browseDrive.isNull()) {
        if (auto call = Export<KvrSetBrowseDrive>(*library, "SetBrowseDrive"))
            call(m_browseDrive.toLatin1());
    }
    if (!m_browseFolder.isEmpty())
        setText("SetBrowseInitialDir", m_browseFolder);
    if (!m_settings.screenResolution.isEmpty())
        setText("SetScreenResolution", m_settings.screenResolution);
    setText("SetImageResizeMode", m_settings.resizeMode);
    if (auto call = Export<KvrSetFlag>(*library, "SetDebugLogging"))
        call(m_settings.debugLogging ? 1 : 0);
    if (!pluginData.isEmpty())
        setText("SetPluginData", pluginData);
    setText("SetCountry", m_settings.country);
    // The folder is created first if needed, and the plugin hears of it only when it exists.
    if (!m_settings.workFolder.isEmpty() && QDir().mkpath(m_settings.workFolder))
        setText("SetWorkingDirectory", m_settings.workFolder);
    // The runner itself is the context of all three callbacks, and Barrier casts it back. They
    // must be registered before the main call, as the plugin's window uses them.
    if (auto call = Export<KvrRegisterImageViewerCallback3>(*library, "RegisterImageViewerCallback3"))
        call(&Callbacks::ImageViewer, this);
    if (auto call =
            Export<KvrRegisterImageViewerReadOnlyCallback2>(*library, "RegisterImageViewerReadOnlyCallback2"))
        call(&Callbacks::ImageViewerReadOnly, this);
    if (auto call = Export<KvrRegisterPreislisteCallback>(*library, "RegisterPreislisteCallback"))
        call(&Callbacks::Preisliste, this);

    // Built before the plugin starts, so its answer is compared with the ids the order has at this
    // point.
    const TPluginPositionFactory factory(m_katalog, auftrag, m_settings.workFolder);
    // Run2 has precedence, and the list-based Run is used only when Run2 is absent.
    if (auto run2 = Export<KvrRun2>(*library, "Run2")) {
        const char* answer = nullptr;
        run2(&answer);
        // The answer is copied at once, as its memory belongs to the plugin.
        const QString xml = answer ? QString::fromUtf8(answer) : QString();
        Unloaded();
        // Comes before the answer is used: if a callback failed, the answer is discarded and the
        // error raised. An empty answer is no error and creates no positions.
        RethrowCallbackError();
        if (!xml.trimmed().isEmpty()) {
            LogInfo(QStringLiteral("Creating Order Positions"));
            // Assigned only after the factory has returned, so a refused entry never leaves part
            // of this answer in m_positions.
            m_positions = factory.FromXml(xml);
        }
        if (m_settings.reloadUserSettings)
            m_settings.reloadUserSettings();
    } else if (auto run = Export<KvrRun>(*library, "Run")) {
        run(runList.List());
        Unloaded();
        RethrowCallbackError();
        const std::vector<TPluginPositionFactory::TListEntry> entries = runList.Read();
        // The entries hold copies of everything needed, so the plugin's objects can go before the
        // positions are built. If Read raises, the destructor releases them.
        runList.Clear();
        m_positions = factory.FromList(entries);
    } else {
        throw Exception(QStringLiteral("Could not locate method LoadPlugin"));
    }

    // Remembers the folder the customer last used, which the next run hands over through
    // SetBrowseInitialDir. The pointer is reset before the second call, so that a plugin which
    // sets nothing then leaves the remembered folder unchanged.
    if (auto browse = Export<KvrGetBrowseDir>(*library, "GetBrowseDir")) {
        const char* folder = nullptr;
        browse(&folder);
        if (folder && *folder) {
            folder = nullptr;
            browse(&folder);
            if (folder)
                m_browseFolder = QString::fromUtf8(folder);
        }
    }
}

bool TPluginRunner::EditImage(const QString& fileName, const QString& articleText, int angle,
                              bool* effectsApplied)
{
    // The editor saves over the file: only a file of the plugin's own may be changed.
    if (m_settings.workFolder.isEmpty() || !QFileInfo(fileName).isFile() ||
        !TSafePath::LiesBelow(fileName, m_settings.workFolder))
        throw Exception(TPluginPositionFactory::OutsideWorkFolderText(fileName));
    const QString number = articleText.left(3);
    const TArtikel* found = m_katalog.FindArtikel(number);
    // Works on a copy, so the size set below does not change the catalogue. An unknown number
    // gives a default article and no error.
    TArtikel artikel = found ? *found : TArtikel();
    if (articleText.size() > 3) {
        // "123 200,300" gives width 200 and height 300. Anything other than exactly two whole
        // numbers raises, while a text of three characters or fewer keeps the article's own size.
        const QStringList size = articleText.mid(4).split(QLatin1Char(','));
        bool widthOk = false;
        bool heightOk = false;
        const int width = size.value(0).trimmed().toInt(&widthOk);
        const int height = size.value(1).trimmed().toInt(&heightOk);
        if (size.size() != 2 || !widthOk || !heightOk)
            throw Exception(QStringLiteral("Invalid article size '%1'").arg(articleText));
        artikel.SetWidth(width);
        artikel.SetHeight(height);
    }
    const std::optional<IPluginHost::TEditResult> result = m_host.EditImage(fileName, angle, artikel);
    if (!result)
        return false;
    // The editor returns the picture as shown, so the turn is undone before saving: after showing
    // at 90 degrees it is rotated by -90. At 0 the image is written without a transformation.
    const QImage image = angle == 0 ? result->image : result->image.transformed(QTransform().rotate(-angle));
    // The new content goes to a temporary file and replaces the old one at commit. A failed write
    // therefore leaves the plugin's picture as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    // The format follows the file's suffix, so content and name keep matching. Quality is 90
    // unless the settings supply a function for it.
    QImageWriter writer(&file, QFileInfo(fileName).suffix().toLatin1());
    writer.setQuality(m_settings.qualityFactor ? m_settings.qualityFactor(fileName) : 90);
    if (!writer.write(image) || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, writer.errorString()));
    *effectsApplied = result->effectsApplied;
    return true;
}

void TPluginRunner::ViewImage(const QString& fileName, int angle)
{
    m_host.ViewImage(fileName, angle);
}

void TPluginRunner::ShowPriceList(const QString& articleNumbers)
{
    QStringList numbers;
    for (const QString& number : articleNumbers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // SkipEmptyParts does not drop parts made of blanks, so they are tested after trimming:
        // "101, ,102" gives 101 and 102.
        if (!number.trimmed().isEmpty())
            numbers << number.trimmed();
    }
    m_host.ShowPriceList(numbers);
}

void TPluginRunner::ClearWorkingDirectory() const
{
    // A relative folder is refused, because it would be resolved against the current directory and
    // could empty a foreign temp folder.
    if (m_settings.workFolder.isEmpty() || !QDir::isAbsolutePath(m_settings.workFolder))
        return;
    const QDir temp(QDir(m_settings.workFolder).filePath(QStringLiteral("temp")));
    if (!temp.exists())
        return;
    for (const QFileInfo& entry :
         temp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir is also true for a link to a folder. Such a link goes to the other branch, which
        // removes the link and leaves its target alone. The temp folder itself remains.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace kvr
