/*
 * Carries an order from booking to completion on a thread of its own. Execute continues an order
 * whose upload server still answers or books a new one, then checks a credit card, lets the
 * subclass upload, uses the voucher and reports completion. Booking asks the default server for
 * upload servers and an order number, and tries the known servers at random when the network
 * fails. Order number, servers, resume index and session password are the state these steps share,
 * and the resume constructor copies them. Status and progress reach the owner through Synchronize;
 * m_terminated and m_cancel together stop the work.
 */
#include "business/transfer/auftragsender.h"

#include <algorithm>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdscwriter.h"
#include "business/orderfiles/auftraguploadxmlwriter.h"
#include "business/transfer/auftraguploadvorhersage.h"
#include "business/transfer/imageoptimizerahead.h"
#include "business/transfer/kreditkartenvalidator.h"
#include "platform/net/httpclient.h"
#include "platform/net/netexception.h"
#include "platform/net/transfercancel.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/serverchoice.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

// The encoding decides the result for text beyond ASCII: "ü" is one byte in CP1252 but two in
// UTF-8.
QString Md5Upper(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(TCp1252::ToBytes(text), QCryptographicHash::Md5).toHex().toUpper());
}

// Text that is not XML gives a null element. Looking up children of a null element yields null
// elements with empty text, so callers can chain lookups without a check.
QDomElement AnswerRoot(const QString& answer)
{
    QDomDocument document;
    if (!document.setContent(answer))
        return {};
    return document.documentElement();
}

/// Whether the error, or an error it wraps, is of the named class.
bool CarriesClass(const std::exception& e, const QString& className)
{
    if (ExceptionClassName(e) == className)
        return true;
    // A wrapped error is recognised by the class name kept in a context line, which is why the
    // search compares names instead of casting.
    if (const auto* app = dynamic_cast<const ApplicationException*>(&e)) {
        return std::any_of(app->Context().begin(), app->Context().end(),
                           [&className](const auto& line) { return line.className == className; });
    }
    return false;
}

} // namespace

// BuildUrl puts this word both into the "mode" parameter and into the hashed key text, so the two
// agree. A value outside the enumeration gives an empty word.
QString FinishModeWord(TAuftragFinishMode mode)
{
    switch (mode) {
    case TAuftragFinishMode::Prepare:
        return QStringLiteral("prepare");
    case TAuftragFinishMode::Start:
        return QStringLiteral("start");
    case TAuftragFinishMode::Finish:
        return QStringLiteral("finish");
    case TAuftragFinishMode::Cancel:
        return QStringLiteral("cancel");
    }
    return QString();
}

TAuftragSender::TAuftragSender(TAuftrag& auftrag, bool prepareOnly)
    : m_auftrag(auftrag), m_prepareOnly(prepareOnly),
      m_urls(&TApplicationSettings::Instance().SystemSettings().Urls()),
      m_uploadPositions(BuildUploadPositions(auftrag)),
      m_optimizerSettings(TImageOptimizerSettings::FromApplication(
          TApplicationSettings::Instance().UserSettings().Internet().ImageUploadOptimization)),
      m_cancel(std::make_shared<TTransferCancel>())
{
}

// The temporary file paths are moved out of the previous sender, since the destructor deletes the
// files and two owners would remove them from under each other. The cancel token is new, so a
// cancel of the previous sender does not stop this one.
TAuftragSender::TAuftragSender(const TAuftragSender& previous, ResumeTag)
    : m_auftrag(previous.m_auftrag), m_dscPath(std::exchange(previous.m_dscPath, QString())),
      m_fileListPath(std::exchange(previous.m_fileListPath, QString())),
      m_orderNumber(previous.m_orderNumber), m_resumeIndex(previous.m_resumeIndex),
      m_ftpSessionPassword(previous.m_ftpSessionPassword), m_uploadServer(previous.m_uploadServer),
      m_requestServer(previous.m_requestServer), m_urls(previous.m_urls), m_random(previous.m_random),
      m_optimizerSettings(TImageOptimizerSettings::FromApplication(
          TApplicationSettings::Instance().UserSettings().Internet().ImageUploadOptimization)),
      m_cancel(std::make_shared<TTransferCancel>())
{
    // Copied, not rebuilt from the order: the resume index counts in this list, and the upload
    // names must stay the ones the server already received.
    for (const auto& position : previous.m_uploadPositions)
        m_uploadPositions.push_back(std::make_unique<TAuftragUploadPosition>(*position));
}

TAuftragSender::~TAuftragSender()
{
    // The thread has to be stopped before the files go, because the worker writes them and sets
    // both paths.
    Shutdown();
    for (const QString& path : {m_dscPath, m_fileListPath}) {
        if (!path.isEmpty() && QFile::exists(path))
            QFile::remove(path);
    }
}

void TAuftragSender::Shutdown()
{
    // A worker waiting in Synchronize for the owner's thread could not finish while that thread
    // sits in wait below, so the pending call is given up first.
    m_ownerCall.Abandon();
    if (isRunning()) {
        m_terminated.store(true);
        m_cancel->Cancel();
        wait();
    }
}

std::unique_ptr<TAuftragSender> TAuftragSender::CreateResumed() const
{
    return std::unique_ptr<TAuftragSender>(new TAuftragSender(*this, ResumeTag{}));
}

QString TAuftragSender::StatusText() const
{
    // The worker replaces the text in SetStatus, so the copy is made under the lock.
    const std::lock_guard lock(m_statusMutex);
    return m_statusText;
}

void TAuftragSender::run()
{
    GuardEntry([this] { Execute(); });
}

void TAuftragSender::Execute()
{
    // A progress marker for the error dump: "Execute (Debugfortschritt 11)" says that the failure
    // came during the file upload.
    int step = 0;
    m_done = false;
    m_failed = false;
    try {
        step = 1;
        // Continuing needs a number, an upload server and a server that answers with an acceptable
        // load. When one of these is lacking, the order is booked anew and its files are sent from
        // the start.
        if (!m_orderNumber.isEmpty() && m_uploadServer && ConnectToServer(m_uploadServer->Host)) {
            step = 7;
            SetStatus(TAuftragSenderStatus::Fortsetzen, m_orderNumber);
            step = 8;
            Log(QStringLiteral("Auftrag ") + m_orderNumber + QStringLiteral(" fortsetzen"));
            Log(QStringLiteral("mit Index %1").arg(m_resumeIndex));
        } else {
            step = 2;
            // The three values belong to the old order. A leftover index would skip files the new
            // order still needs, and a leftover password would make the FTP sender reuse the old
            // session.
            m_orderNumber.clear();
            m_resumeIndex = -1;
            m_ftpSessionPassword.clear();
            step = 3;
            BookOrder();
            step = 4;
            m_auftrag.SetId(m_orderNumber);
            step = 5;
            SetStatus(TAuftragSenderStatus::Anlegen, m_orderNumber);
            step = 6;
            Log(QStringLiteral("Auftrag ") + m_orderNumber + QStringLiteral(" starten"));
        }
        // Returns with the order booked and m_done still false, so RemoveOrderFromServer can
        // withdraw it later.
        if (m_prepareOnly) {
            step = 9;
            return;
        }
        step = 10;
        // Checked before the first file is sent, so that a check that throws costs no upload.
        if (dynamic_cast<const TZahlungsArtKreditKarte*>(&m_auftrag.ZahlungsArt())) {
            SetStatus(TAuftragSenderStatus::KreditKarte);
            TKreditKartenValidator().Check(m_auftrag, m_orderNumber);
        }
        step = 11;
        Log(QStringLiteral("Dateiupload starten"));
        Upload();
        Log(QStringLiteral("Dateiupload beendet"));
        step = 12;
        // Comes after the upload, so a failed transfer leaves the voucher untouched. A voucher
        // already marked as used is skipped, for instance when an order is continued after a
        // refused completion.
        if (m_auftrag.HasGutschein() && !m_auftrag.Gutschein().Used()) {
            Log(QStringLiteral("Gutschein an Server senden"));
            m_auftrag.Gutschein().Use();
        }
        step = 13;
        Log(QStringLiteral("Auftrag abschließen"));
        Finish(TAuftragFinishMode::Finish);
        step = 14;
        // Set before the status goes out, so the owner's handler already sees the finished state.
        // From here on RemoveOrderFromServer refuses to withdraw the order.
        m_done = true;
        SetStatus(TAuftragSenderStatus::Erfolgreich);
    } catch (const std::exception& e) {
        m_failed = true;
        ReportException(e, QStringLiteral("Execute"), step);
    } catch (...) {
        m_failed = true;
        ReportException(Exception(QStringLiteral("Unknown error")), QStringLiteral("Execute"), step);
    }
}

void TAuftragSender::ReportException(const std::exception& e, const QString& method, int step)
{
    // A SilentAbort is a cancel by itself. A network error or EAbort counts as one only after
    // termination was requested, since cancelling makes a running request fail; without that
    // request the same error is a real failure.
    const bool abort = dynamic_cast<const SilentAbort*>(&e) != nullptr ||
                       (IsTerminated() && (CarriesClass(e, QStringLiteral("NetException")) ||
                                           CarriesClass(e, QStringLiteral("EAbort"))));
    if (abort) {
        Log(QStringLiteral("Transfer of order %1 cancelled: %2").arg(m_orderNumber, ExceptionMessage(e)));
        SetStatus(TAuftragSenderStatus::Abgebrochen);
        return;
    }
    // The text for the user is chosen in steps: the message, then a fixed sentence for a closed
    // connection, then the joined context lines, where a later choice replaces the earlier one.
    // The log gets the original message.
    QString text = ExceptionMessage(e);
    const auto* net = dynamic_cast<const NetException*>(&e);
    if (net && net->ErrorKind() == NetException::Kind::ConnectionClosed)
        text = QStringLiteral("Die Verbindung wurde unerwartet vom Server beendet.");
    if (const auto* app = dynamic_cast<const ApplicationException*>(&e); app && !app->Context().empty()) {
        QStringList lines;
        for (const auto& line : app->Context())
            lines << line.text;
        text = lines.join(QLatin1Char('\n'));
    }
    Log(QStringLiteral("Transfer of order %1 ended with an error: %2")
            .arg(m_orderNumber, ExceptionMessage(e)),
        TLogLevel::Error);
    SetStatus(TAuftragSenderStatus::Fehler, text);
    QString context =
        ClassName() + QLatin1Char('.') + (method.isEmpty() ? QStringLiteral("undefined") : method);
    // A step of -1 stands for "no step known" and leaves the marker out.
    if (step != -1)
        context += QStringLiteral(" (Debugfortschritt %1)").arg(step);
    TApplicationSettings::DumpException(context, e);
}

void TAuftragSender::Upload()
{
    // A plain TAuftragSender can book an order with prepareOnly, but sending files takes a
    // subclass.
    throw Exception(QStringLiteral("TAuftragSender.Upload: Unsupported method"));
}

void TAuftragSender::Cancel()
{
    // The flag must be set before the token fires: the worker may wake at once with a network
    // error, and ReportException takes that for a cancel only when the flag is already up.
    m_terminated.store(true);
    m_cancel->Cancel();
}

void TAuftragSender::CheckTerminated(const QString& text) const
{
    // ReportException treats SilentAbort as a cancel, so this ends the run with the status
    // Abgebrochen and no error dump.
    if (IsTerminated())
        throw SilentAbort(text);
}

// --- order service ----------------------------------------------------------------------------------

QString TAuftragSender::BuildUrl(TAuftragFinishMode mode) const
{
    const TApplicationSettings& app = TApplicationSettings::Instance();
    // BookOrder and FindServerRandom set the request server before they build a URL. The upload
    // server is demanded further down for the other modes only, because it is chosen from the
    // answer to Prepare.
    if (!m_requestServer)
        throw Exception(QStringLiteral("Kein Server für die Anfrage gewählt"));
    const QString word = FinishModeWord(mode);
    const QString email = app.UserSettings().GetEmail();

    std::int64_t predicted = 0;
    if (mode == TAuftragFinishMode::Prepare) {
        // Predicted once and kept, since FindServerRandom may build this URL again for one server
        // after another.
        if (!m_predictedKb)
            m_predictedKb = TAuftragUploadVorhersage::PredictTotal(m_uploadPositions);
        predicted = *m_predictedKb;
    }
    // The key text joins five characters of the e-mail, the mode word and a number. Without an
    // e-mail, a predicted size of 1200 gives "notavprepare1200", and finishing order 4711 gives
    // "notavfinish4711". The predicted size must be the same one that goes into "size" below.
    const QString keyText =
        (email.isEmpty() ? QStringLiteral("notavailable") : email).left(5) + word +
        (mode == TAuftragFinishMode::Prepare ? QString::number(predicted) : m_orderNumber);

    QString url = QStringLiteral("http://") + m_requestServer->Host + m_urls->Order +
                  QStringLiteral("?mode=") + word + QStringLiteral("&mail=") +
                  TApplicationUrlBuilder::EncodeReserved(email);
    if (mode != TAuftragFinishMode::Prepare) {
        if (!m_uploadServer)
            throw Exception(QStringLiteral("Kein UploadServer verfügbar"));
        url += QStringLiteral("&server=") + QString::number(m_uploadServer->Id) + QStringLiteral("&order=") +
               TApplicationUrlBuilder::EncodeReserved(m_orderNumber);
    } else {
        url += QStringLiteral("&files=") + QString::number(m_uploadPositions.size()) +
               QStringLiteral("&size=") + QString::number(predicted) + QStringLiteral("&dist=") +
               TApplicationUrlBuilder::EncodeReserved(app.Distribution()) + QStringLiteral("&znr=") +
               TApplicationUrlBuilder::FormatId(app.ZentraleId()) + QStringLiteral("&hnr=") +
               TApplicationUrlBuilder::FormatId(app.HaendlerId()) + QStringLiteral("&type=") + UploadType() +
               QStringLiteral("&value=") + TFixedFormat::FloatToText(m_auftrag.GetGesamtpreis()) +
               QStringLiteral("&articles=") + QString::number(m_auftrag.GetGesamtAnzahl());
    }
    return url + QStringLiteral("&key=") + Md5Upper(keyText);
}

TTransferProgress TAuftragSender::ProgressHandler()
{
    // The maximum is set first because SetProgress divides by it; a total of 0 or less keeps the
    // former maximum. The handler captures this, so it must not be called after the sender is
    // gone.
    return [this](qint64 done, qint64 total) {
        if (total > 0)
            SetProgressMax(total);
        SetProgress(done);
    };
}

void TAuftragSender::UploadWithRetries(const QString& localPath, bool quiet,
                                       const std::function<void()>& attempt,
                                       const std::function<void()>& afterFailure)
{
    QString lastError;
    // The first pass is the normal attempt, and i from 1 to 3 are the retries that show up in the
    // log and the status. A cancel between two passes ends the loop.
    for (int i = 0; i < 4 && !IsTerminated(); ++i) {
        if (i > 0) {
            Log(ClassName() + QStringLiteral(".Upload: Retry %1").arg(i));
            SetStatus(TAuftragSenderStatus::NeuerVersuch, QString::number(i));
        }
        try {
            attempt();
            return;
        } catch (const std::exception& e) {
            // An attempt that failed because of a cancel must leave here as SilentAbort, before an
            // error is logged or another try begins.
            CheckTerminated(QStringLiteral("Thread terminated"));
            lastError = ExceptionMessage(e);
            Log(ClassName() + QStringLiteral(".Upload: ") + localPath + QLatin1Char(' ') + lastError,
                TLogLevel::Error);
            if (!quiet)
                SetStatus(TAuftragSenderStatus::Uebertragungsfehler);
            // Also runs after the fourth failure. An exception thrown by it leaves the method and
            // ends the retries.
            afterFailure();
        }
    }
    // The loop may have ended through a cancel, even before the first attempt; without this check
    // that would be reported as a failed upload.
    CheckTerminated(QStringLiteral("Thread terminated"));
    Log(QStringLiteral("Failed to upload %1").arg(localPath), TLogLevel::Error);
    // With quiet the method returns as after a success, and the failure is found in the log alone.
    if (!quiet)
        throw Exception(QStringLiteral("Upload failed: ") + lastError);
}

std::unique_ptr<IHttpClient> TAuftragSender::NewHttpClient() const
{
    // Each call makes a new client, but they share one cancel token, so a single Cancel reaches
    // whichever request is running.
    auto client = std::make_unique<THttpClient>(m_cancel);
    TApplicationSettings::Instance().PrepareHttpClient(*client);
    return client;
}

QString TAuftragSender::HttpGet(const QString& url) const
{
    const auto client = NewHttpClient();
    return QString::fromUtf8(client->Get(url).body);
}

bool TAuftragSender::IsNetworkError(const std::exception& e)
{
    // A cancelled request is not a network error here; otherwise BookOrder would answer a cancel
    // by trying further servers.
    const auto* net = dynamic_cast<const NetException*>(&e);
    return net && !net->IsCancelled();
}

bool TAuftragSender::ConnectToServer(const QString& host) const
{
    int step = 0;
    try {
        const auto client = NewHttpClient();
        step = 2;
        Log(QStringLiteral("Verbinden mit Server ") + host);
        step = 3;
        const THttpResponse response = client->Get(QStringLiteral("http://") + host + m_urls->Check);
        step = 4;
        QDomDocument document;
        QString error;
        step = 5;
        if (!document.setContent(response.body, &error)) {
            Log(QStringLiteral("Antwort des Servers: ") + error, TLogLevel::Error);
            return false;
        }
        step = 6;
        // A missing "load" element gives empty text, fails the conversion and ends in an
        // exception, unlike an unparsable answer, which just makes the server unavailable.
        const QString loadText = document.documentElement().firstChildElement(QStringLiteral("load")).text();
        bool ok = false;
        const int load = loadText.trimmed().toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(loadText));
        // A load of 90 is still accepted, 91 is not.
        return load <= 90;
    } catch (const NetException& e) {
        // An unreachable server is a normal result, so that the caller can try the next one. A
        // cancelled request ends here as false too, which is why the callers' loops check for
        // termination themselves.
        Log(e.Message(), TLogLevel::Error);
        return false;
    } catch (const std::exception& e) {
        Log(ExceptionMessage(e), TLogLevel::Error);
        throw ApplicationException(
            QStringLiteral("%1.ConnectToServer (DebugFortschritt %2)").arg(ClassName()).arg(step), e);
    }
}

void TAuftragSender::BookOrder()
{
    const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
    Log(QStringLiteral("Liste der verfügbaren Server aktualisieren"));
    // SelectServer looks at this pointer to tell whether a server answered, so a value from an
    // earlier run would pass for a success.
    m_uploadServer = nullptr;
    try {
        m_requestServer = &system.DefaultServer();
        const QString answer = HttpGet(BuildUrl(TAuftragFinishMode::Prepare));
        if (!TXmlTools::IsStatusOk(answer))
            throw Exception(QStringLiteral("Fehler beim Aktualisieren der verfügbaren Server."));
        SelectServer(answer);
    } catch (const std::exception& e) {
        // Random servers are tried after a network failure only. A refusal by the default server
        // ends the booking, as does an answer in which no listed server could be reached, because
        // the pointer then stays null.
        if (!IsNetworkError(e))
            throw;
        Log(ExceptionMessage(e), TLogLevel::Warning);
        m_uploadServer = FindServerRandom();
    }
    if (!m_uploadServer)
        throw Exception(QStringLiteral("Es konnte kein Server gefunden werden"));
    if (m_orderNumber.isEmpty())
        throw Exception(QStringLiteral("Fehler beim Aktualisieren der verfügbaren Server."));

    Log(QStringLiteral("Auftrag einbuchen"));
    // A failed start is logged and does not stop the booking; the transfer goes on with the number
    // received from Prepare.
    try {
        const QString answer = HttpGet(BuildUrl(TAuftragFinishMode::Start));
        if (!TXmlTools::IsStatusOk(answer))
            throw Exception(answer);
    } catch (const std::exception& e) {
        Log(QStringLiteral("Auftrag konnte nicht eingebucht werden: ") + ExceptionMessage(e),
            TLogLevel::Error);
    }
}

void TAuftragSender::SelectServer(const QString& answer)
{
    const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
    const QDomElement root = AnswerRoot(answer);
    for (QDomElement child = root.firstChildElement(QStringLiteral("servers")).firstChildElement();
         !child.isNull(); child = child.nextSiblingElement()) {
        bool ok = false;
        const int id = child.text().trimmed().toInt(&ok);
        // Entries that are not a number or that the local settings do not know are skipped. The
        // first usable server in the answer's order wins.
        const TSystemSettingsServer* server = ok ? system.FindServer(id) : nullptr;
        if (server && ConnectToServer(server->Host)) {
            m_uploadServer = server;
            break;
        }
        // ConnectToServer reports a cancelled request as false, so without this check the loop
        // would go on to the next server.
        CheckTerminated(QStringLiteral("Aborted connecting to server"));
    }
    // The number is taken only together with a server, so a failed selection leaves it empty.
    if (m_uploadServer)
        m_orderNumber = root.firstChildElement(QStringLiteral("ordernr")).text().trimmed();
}

const TSystemSettingsServer* TAuftragSender::FindServerRandom()
{
    const auto& servers = TApplicationSettings::Instance().SystemSettings().Servers();
    if (servers.empty())
        return nullptr;
    std::vector<const TSystemSettingsServer*> candidates;
    // By reference, because the addresses are kept: the chosen one ends up in m_uploadServer and
    // must point into the settings, not at a copy.
    for (const auto& server : servers)
        candidates.push_back(&server);
    const TSystemSettingsServer* result = nullptr;
    while (!candidates.empty() && !result) {
        const int index = TServerChoice::DrawIndex(int(candidates.size()), m_random);
        const TSystemSettingsServer* candidate = candidates[std::size_t(index)];
        if (ConnectToServer(candidate->Host)) {
            // BuildUrl addresses m_requestServer, so the candidate has to be entered before it has
            // agreed to take the order.
            m_uploadServer = candidate;
            m_requestServer = candidate;
            QString answer;
            try {
                answer = HttpGet(BuildUrl(TAuftragFinishMode::Prepare));
            } catch (const NetException& e) {
                // The message stands in for the answer: it yields no order number, so the
                // candidate is dropped and the message is logged below.
                answer = e.Message();
            }
            const QString number =
                AnswerRoot(answer).firstChildElement(QStringLiteral("ordernr")).text().trimmed();
            if (TXmlTools::IsStatusOk(answer) && !number.isEmpty()) {
                m_orderNumber = number;
                result = candidate;
            } else {
                Log(QStringLiteral("Randomm Server %1 responded: %2").arg(candidate->Host, answer),
                    TLogLevel::Error);
            }
        }
        if (!result) {
            m_uploadServer = nullptr;
            // Removing the failed candidate keeps it from being drawn again and lets the loop end:
            // with three servers there are at most three rounds.
            candidates.erase(candidates.begin() + index);
        }
        // Reached after a success as well, so a cancel wins over a server that was just found.
        CheckTerminated(QStringLiteral("Aborting FindServerRandom"));
    }
    return result;
}

void TAuftragSender::Finish(TAuftragFinishMode mode)
{
    if (mode != TAuftragFinishMode::Finish && mode != TAuftragFinishMode::Cancel)
        throw Exception(QStringLiteral("Wert von AFinishMode ist kein gültiger Finishmode"));
    if (m_orderNumber.isEmpty())
        throw Exception(QStringLiteral("Kein Auftrag gestartet"));
    if (!m_uploadServer)
        throw Exception(QStringLiteral("Kein Uploadserver gewählt"));
    const QString word = FinishModeWord(mode);
    try {
        const QString answer = HttpGet(BuildUrl(mode));
        if (!TXmlTools::IsStatusOk(answer)) {
            Log(QStringLiteral("Server %1 responded to %2: %3")
                    .arg(m_requestServer ? m_requestServer->Host : QString(), word, answer),
                TLogLevel::Error);
            throw Exception(QStringLiteral("Fehler beim Verarbeiten des Auftrags durch den Server."));
        }
    } catch (const std::exception& e) {
        // Logged here and passed on, because the callers differ: Execute reports the order as
        // failed, while RemoveOrderFromServer carries on.
        Log(QStringLiteral("Auftrag konnte nicht abgeschlossen werden (Mode ") + word +
                QStringLiteral("): ") + ExceptionMessage(e),
            TLogLevel::Warning);
        throw;
    }
}

void TAuftragSender::RemoveOrderFromServer()
{
    if (m_orderNumber.isEmpty())
        return;
    // A completed order can no longer be withdrawn; a missing order number, in contrast, simply
    // means there is nothing to do.
    if (m_done)
        throw Exception(
            QStringLiteral("Cannot remove order %1 from server after sending.").arg(m_orderNumber));
    // A cancel of the finished transfer must not also stop the withdrawal.
    if (!isRunning())
        m_cancel->Reset();
    try {
        // A virtual call, so the FTP sender also ends its session here.
        Finish(TAuftragFinishMode::Cancel);
    } catch (const std::exception&) {
        Log(QStringLiteral("Error removing order %1 from server").arg(m_orderNumber), TLogLevel::Warning);
    }
    // Cleared even when the server refused the withdrawal, so that the next run books a new order
    // instead of continuing this one.
    m_auftrag.SetId(QString());
    m_orderNumber.clear();
    m_ftpSessionPassword.clear();
}

// --- reporting ----------------------------------------------------------------------------------------

void TAuftragSender::Synchronize(const std::function<void()>& call)
{
    m_ownerCall.Call(call);
}

void TAuftragSender::SetStatus(TAuftragSenderStatus status, const QString& text)
{
    {
        // The inner block releases the lock before the owner is called: a handler that asks for
        // StatusText needs the same mutex and would otherwise block while the worker waits for it.
        const std::lock_guard lock(m_statusMutex);
        m_status = status;
        m_statusText = text;
    }
    if (m_onStatus)
        Synchronize([this] { m_onStatus(*this); });
}

void TAuftragSender::SetProgress(qint64 done)
{
    // Also guards the division below against a maximum that is not known yet.
    if (!m_onProgress || m_progressMax <= 0)
        return;
    // Multiplied before dividing to keep the fraction: 512 of 2048 gives 51200 / 2048 = 25,
    // whereas dividing first would give 0. More than the maximum stays at 100.
    const int percent = int(std::clamp<qint64>(done * 100 / m_progressMax, 0, 100));
    // Only a changed percent is worth a round trip to the owner's thread.
    if (m_percent.exchange(percent) == percent)
        return;
    Synchronize([this] { m_onProgress(*this); });
}

// --- transfer helpers ---------------------------------------------------------------------------------

TAuftragUploadPositionList TAuftragSender::BuildUploadPositions(const TAuftrag& auftrag)
{
    TAuftragUploadPositionList list;
    int counter = 0;
    for (const auto& bild : auftrag.GetBildPositionen()) {
        TAuftragUploadPosition* found = nullptr;
        // An empty checksum means an unknown file, never the same file as another.
        if (!bild->Checksum().isEmpty()) {
            for (const auto& upload : list) {
                if (upload->Checksum() == bild->Checksum()) {
                    found = upload.get();
                    break;
                }
            }
        }
        // Positions with the same checksum share one upload: the same picture ordered in three
        // formats is sent once. A system position gets an upload of its own and does not share it
        // with later positions.
        if (!found || bild->SystemPosition() || found->HasSystemPosition()) {
            auto upload = std::make_unique<TAuftragUploadPosition>();
            upload->SetDirectory(bild->Directory());
            upload->SetFilename(bild->Filename());
            upload->SetChecksum(bild->Checksum());
            // A file that does not exist gives a size of 0 here, not an error.
            upload->SetSize(QFileInfo(bild->GetFullFileName()).size());
            upload->SetBreite(bild->Breite());
            upload->SetHoehe(bild->Hoehe());
            ++counter;
            const QString& name = bild->Filename();
            // The part before the first dash is replaced by the running number: as third upload,
            // "IMG-0042.jpg" becomes "3-0042.jpg", while "photo.jpg" without a dash becomes
            // "3photo.jpg". The number counts uploads, not order positions.
            const qsizetype dash = name.indexOf(QLatin1Char('-'));
            upload->SetUploadName(QString::number(counter) + (dash >= 0 ? name.mid(dash) : name));
            upload->AddPosition(bild);
            list.push_back(std::move(upload));
            continue;
        }
        found->AddPosition(bild);
        if (bild->HasFormat()) {
            // Width and height are taken over as a pair: 10 by 15 followed by 13 by 18 becomes 13
            // by 18, followed by 9 by 13 it stays.
            if (found->Breite() < bild->Breite() || found->Hoehe() < bild->Hoehe()) {
                found->SetBreite(bild->Breite());
                found->SetHoehe(bild->Hoehe());
            }
        } else {
            found->SetBreite(0);
            found->SetHoehe(0);
        }
    }
    return list;
}

QString TAuftragSender::WriteOrderDescription()
{
    const QString folder = TApplicationSettings::Instance().GetTempDir();
    QDir().mkpath(folder);
    // The path is recorded before the writer runs, so the destructor also removes a file that was
    // left half written.
    m_dscPath = QDir(folder).filePath(QStringLiteral("auftrag.dsc"));
    const auto writer = TAuftragDscWriter::CreateEditionWriter();
    writer->Execute(m_auftrag, false, m_dscPath, m_uploadPositions, m_auftrag.GetBildPositionen(),
                    m_orderNumber);
    return m_dscPath;
}

QString TAuftragSender::WriteFileList()
{
    const QString folder = TApplicationSettings::Instance().GetTempDir();
    QDir().mkpath(folder);
    // Recorded before writing for the same clean-up in the destructor.
    m_fileListPath = QDir(folder).filePath(QStringLiteral("filedata.xml"));
    TAuftragUploadXmlWriter().Execute(m_uploadPositions, m_fileListPath);
    return m_fileListPath;
}

TAuftragSender::PositionView TAuftragSender::AllPositions() const
{
    // The view holds plain pointers and stays valid as long as m_uploadPositions keeps its
    // entries.
    PositionView view;
    for (const auto& position : m_uploadPositions)
        view.push_back(position.get());
    return view;
}

void TAuftragSender::UploadPosition(TAuftragUploadPosition&)
{
    throw Exception(QStringLiteral("TAuftragSender.Upload: Unsupported method"));
}

// The index names the last position that was sent, -1 for none, and work begins at the one after
// it: with index 4 of 10 positions, sending resumes at 5. It is a reference so that the caller
// still knows the state after an exception.
void TAuftragSender::UploadPositionList(const PositionView& positions, int& index, const QString& abortText)
{
    const int count = int(positions.size());
    // Optimizing runs one position ahead of sending: while position 0 is uploaded, position 1 is
    // being prepared.
    TImageOptimizerAhead optimizer(m_optimizerSettings);
    try {
        if (index + 1 < count)
            optimizer.Start(*positions[std::size_t(index + 1)]);
        for (int i = index + 1; i < count; ++i) {
            TAuftragUploadPosition& position = *positions[std::size_t(i)];
            // The work in progress concerns the position about to be sent, so it must be finished
            // first. The wait can take a while, hence the check for a cancel right after it.
            if (optimizer.Running()) {
                if (optimizer.Optimizes())
                    SetStatus(TAuftragSenderStatus::Optimieren, position.Filename());
                optimizer.Wait();
            }
            CheckTerminated(abortText);
            SetStatus(TAuftragSenderStatus::Uebertragen, position.GetFullFileName());
            // Started before the upload below, because that call blocks until the file is through.
            if (i + 1 < count)
                optimizer.Start(*positions[std::size_t(i + 1)]);
            UploadPosition(position);
            // Raised after the upload returned, so a file that failed is sent again when the order
            // is resumed.
            ++index;
        }
    } catch (...) {
        // The optimizer may still be busy with the next position; it is told whether the reason is
        // a cancel or an error.
        optimizer.Abandon(IsTerminated());
        throw;
    }
}

bool TAuftragSender::VerificationActive() const
{
    return TApplicationSettings::Instance().UserSettings().Internet().UploadVerification !=
           TUploadVerification::None;
}

TAuftragSender::PositionView TAuftragSender::CheckUploadedFiles()
{
    // Without a check of its own a sender reports nothing missing.
    return {};
}

TAuftragSender::PositionView
TAuftragSender::FindMissingFiles(const std::vector<std::pair<QString, qint64>>& serverFiles) const
{
    const bool existenceOnly =
        TApplicationSettings::Instance().UserSettings().Internet().UploadVerification ==
        TUploadVerification::Existence;
    PositionView missing;
    for (const auto& position : m_uploadPositions) {
        // Names are compared without regard to case, so a server that changes the case of a name
        // does not cause a second upload.
        const auto entry =
            std::find_if(serverFiles.begin(), serverFiles.end(), [&position](const auto& file) {
                return file.first.compare(position->UploadName(), Qt::CaseInsensitive) == 0;
            });
        // Read from disk at this moment, not from the size stored when the positions were built.
        const qint64 localSize = QFileInfo(position->GetFullFileName()).size();
        // With 1000 bytes on the server and 1200 locally, the file passes an existence check but
        // otherwise counts as missing and is sent again as a whole.
        if (entry != serverFiles.end() && (existenceOnly || entry->second == localSize))
            continue;
        missing.push_back(position.get());
        if (entry != serverFiles.end()) {
            Log(QStringLiteral("Different filesize for file %1, server: %2, local: %3")
                    .arg(entry->first)
                    .arg(entry->second)
                    .arg(localSize),
                TLogLevel::Warning);
        } else {
            Log(QStringLiteral("File ") + position->UploadName() + QStringLiteral(" missing on server."),
                TLogLevel::Warning);
        }
    }
    return missing;
}

void TAuftragSender::TransferWithVerification(const QString& abortText)
{
    // The member itself is passed, so it follows the progress and a resumed sender can copy it.
    // When it already stands at the last position nothing is sent, yet the check below still
    // covers the whole list.
    UploadPositionList(AllPositions(), m_resumeIndex, abortText);
    PositionView missing = CheckUploadedFiles();
    if (missing.empty())
        return;
    SetStatus(TAuftragSenderStatus::Nachsenden);
    Log(QStringLiteral("%1 unvollständig / fehlerhaft übertragene Dateien nochmals senden")
            .arg(missing.size()),
        TLogLevel::Warning);
    // A separate index, because it counts in the shorter list of missing files; m_resumeIndex
    // refers to the full list and must keep its value.
    int index = -1;
    UploadPositionList(missing, index, abortText);
    missing = CheckUploadedFiles();
    if (missing.empty())
        return;
    SetStatus(TAuftragSenderStatus::Fehlend, QString::number(missing.size()));
    Log(QStringLiteral("%1 unvollständig / fehlerhaft übertragene Dateien nach Resendversuch vorhanden")
            .arg(missing.size()),
        TLogLevel::Error);
    // Files are sent again just once. The exception keeps the subclass from going on to the file
    // list and the order description.
    throw Exception(QStringLiteral("retry failed"));
}

} // namespace kvr
