/*
 * Sends a voucher code with the order amount to a web service, either to check it or to report it
 * as used, and turns the XML answer into the voucher's fields. Check and Use both go through
 * SendRequest, which tries the configured servers until one answers and hands back which one it
 * was. The order amount is part of the request, so SetBetrag has to run before Check. The factory
 * for the random fallback choice is shared by all vouchers and guarded by a mutex.
 */
#include "business/order/gutschein.h"

#include <memory>
#include <mutex>
#include <vector>

#include <QDomDocument>
#include <QRandomGenerator>

#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/core/settings.h"
#include "settings/lab/serverchoice.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

std::mutex g_randomMutex;
std::function<TGutschein::RandomSource()> g_randomFactory;

TGutschein::RandomSource NewRandomSource()
{
    {
        // The factory runs under this lock, so it must not call SetRandomSource, which takes the
        // same non-recursive mutex.
        std::lock_guard lock(g_randomMutex);
        if (g_randomFactory)
            return g_randomFactory();
    }
    // The generator sits behind a shared pointer so that copies of the returned function continue
    // one sequence instead of each repeating it.
    auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::global()->generate());
    return [generator](int bound) { return bound <= 1 ? 0 : static_cast<int>(generator->bounded(bound)); };
}

// The comparison is exact, upper and lower case included; any other text becomes Unknown, which
// Check treats as a refusal.
TGutscheinStatus StatusFromText(const QString& text)
{
    if (text == QLatin1String("ok"))
        return TGutscheinStatus::Ok;
    if (text == QLatin1String("user not found"))
        return TGutscheinStatus::UserNotFound;
    if (text == QLatin1String("bon not found"))
        return TGutscheinStatus::BonNotFound;
    if (text == QLatin1String("bon out of time"))
        return TGutscheinStatus::BonOutOfTime;
    if (text == QLatin1String("bon used"))
        return TGutscheinStatus::BonUsed;
    return TGutscheinStatus::Unknown;
}

/// The text of the root's required child `status`.
QString AnswerStatus(const QDomDocument& answer)
{
    return TXmlTools::RequiredChild(answer.documentElement(), QStringLiteral("status")).text();
}

QDomDocument ParseAnswer(const QByteArray& answer)
{
    // An answer that cannot be parsed is logged in full, so that the log shows what the server
    // sent; the rethrown error then makes Check clear the voucher.
    try {
        return TSettings::ParseXml(answer);
    } catch (...) {
        TLogFile::Instance().Log(QString::fromUtf8(answer), TLogLevel::Error);
        throw;
    }
}

} // namespace

void TGutschein::SetRandomSource(std::function<RandomSource()> factory)
{
    std::lock_guard lock(g_randomMutex);
    g_randomFactory = std::move(factory);
}

// The order amount stays, so a code entered afterwards is checked against the same order.
void TGutschein::Clear()
{
    m_nr.clear();
    m_artikelnr.clear();
    m_artikelgruppe.clear();
    m_value = 0;
    m_wert = 0;
    m_status = TGutscheinStatus::Unknown;
    m_system = false;
    m_type = TGutscheinTyp::Value;
}

void TGutschein::SetBetrag(double betrag)
{
    m_gesamtbetrag = betrag;
    UpdateWert();
}

void TGutschein::UpdateWert()
{
    // With a minimum of 20 and a value of 50, an order of 30 gives 30 and an order of 80 gives 50;
    // an order of 10 is below the minimum and also gives 50.
    if (m_betragmin <= m_gesamtbetrag && m_gesamtbetrag < m_value)
        m_wert = m_gesamtbetrag;
    else
        m_wert = m_value;
}

TGutscheinStatus TGutschein::Check()
{
    m_value = 0;
    m_wert = 0;
    // Reset here because Clear leaves the minimum alone; otherwise a refused code would keep the
    // minimum of the one before.
    m_betragmin = 0;
    try {
        const TApplicationSettings& settings = TApplicationSettings::Instance();
        TSystemSettingsServer server;
        const QDomDocument answer =
            ParseAnswer(SendRequest(settings.UserSettings().GetEmail(), server, true));
        const QDomElement root = answer.documentElement();
        TGutscheinStatus status = StatusFromText(AnswerStatus(answer));
        if (status == TGutscheinStatus::Ok) {
            const QString none;
            m_value =
                TFixedFormat::TextToFloat(TXmlTools::RequiredChild(root, QStringLiteral("value")).text());
            // The applied value starts as the full value; the order amount limits it only once
            // SetBetrag or UpdateWert runs again.
            m_wert = m_value;
            m_betragmin =
                TFixedFormat::TextToFloat(TXmlTools::RequiredChild(root, QStringLiteral("minvalue")).text());
            m_system = TFixedFormat::TextToBool(
                TSettings::ReadChildValue(root, QStringLiteral("system"), QStringLiteral("False")));
            m_type = TSettings::ReadChildValue(root, QStringLiteral("type"), none)
                                 .compare(QLatin1String("percent"), Qt::CaseInsensitive) == 0
                         ? TGutscheinTyp::Percent
                         : TGutscheinTyp::Value;
            const QString article =
                TSettings::ReadChildValue(root, QStringLiteral("article"), QStringLiteral("0"));
            // The service's "0" stands for no article restriction and must not be stored as an
            // article number.
            if (article != QLatin1String("0"))
                m_artikelnr = article;
            const QString group = TSettings::ReadChildValue(root, QStringLiteral("articlegroup"), none);
            if (!group.isEmpty())
                m_artikelgruppe = group;
            const auto& servers = settings.SystemSettings().Servers();
            // Only the first configured server counts as the main one, and both id and host must
            // match. If the second server answered "ok", the voucher is valid but becomes
            // OkUnconfirmed.
            if (servers.empty() || servers.front().Id != server.Id || servers.front().Host != server.Host)
                status = TGutscheinStatus::OkUnconfirmed;
        }
        m_status = status;
        // Clear also sets the stored status back to Unknown, so the reason for a refusal is found
        // only in the returned local value.
        if (status != TGutscheinStatus::Ok && status != TGutscheinStatus::OkUnconfirmed)
            Clear();
        return status;
    } catch (...) {
        Clear();
        throw;
    }
}

void TGutschein::Use()
{
    TSystemSettingsServer server;
    const QByteArray answer =
        SendRequest(TApplicationSettings::Instance().UserSettings().GetEmail(), server, false);
    // Only a confirmed use counts: a refused or garbled answer must not mark the voucher as spent.
    QString status;
    // A parse error becomes the status text, so a garbled answer and a refusal end in the same log
    // entry and exception below.
    try {
        status = AnswerStatus(TSettings::ParseXml(answer));
    } catch (const std::exception& e) {
        status = ExceptionMessage(e);
    }
    if (status != QLatin1String("ok")) {
        const QString message =
            QStringLiteral("Voucher %1 could not be reported as used: %2").arg(m_nr, status);
        TLogFile::Instance().Log(message, TLogLevel::Error);
        throw Exception(message);
    }
    m_used = true;
}

QByteArray TGutschein::SendRequest(const QString& mail, TSystemSettingsServer& server, bool check) const
{
    const TApplicationSettings& settings = TApplicationSettings::Instance();
    const QString path = settings.SystemSettings().Urls().Bon;
    const QStringList params{
        QStringLiteral("mail=") + mail,
        QStringLiteral("code=") + m_nr,
        QStringLiteral("mode=") + (check ? QStringLiteral("check") : QStringLiteral("use")),
        QStringLiteral("gesamtbetrag=") + TFixedFormat::FloatToText(m_gesamtbetrag),
    };
    // The standard values are read once, outside the server loop: a fault there is no server failure.
    TApplicationUrlBuilder builder;
    // The host stays empty here because it differs per server; the loop puts each candidate's host
    // in front of this finished request.
    const QString request = builder.Build(
        QString(), path,
        TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr | TApplicationUrlBuilder::Hnr, params);
    std::unique_ptr<IHttpClient> client = settings.PrepareHttpClient();
    // A copy, because failed servers are erased from it while the settings must stay as they are.
    std::vector<TSystemSettingsServer> candidates = settings.SystemSettings().Servers();
    const RandomSource random = NewRandomSource();
    bool first = true;
    while (!candidates.empty()) {
        // The main server at index 0 goes first, later ones are drawn from those left. With A, B
        // and C, a failed A leaves B and C to draw from, and the last one left has index 0. An
        // empty list skips the loop and raises below.
        const int index = first ? 0 : TServerChoice::DrawIndex(static_cast<int>(candidates.size()), random);
        first = false;
        const TSystemSettingsServer& candidate = candidates[static_cast<size_t>(index)];
        try {
            const THttpResponse response =
                client->Get(TApplicationUrlBuilder(settings).Build(candidate.Host, request, 0));
            // The first response that arrives without an exception ends the search; judging its
            // content is left to Check and Use.
            server = candidate;
            return response.body;
        } catch (const SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            TLogFile::Instance().Log(QStringLiteral("Gutschein Validierung failed - %1: %2")
                                         .arg(candidate.Host, ExceptionMessage(e)),
                                     TLogLevel::Error);
        }
        // Erasing invalidates the candidate reference, so this has to come after the log call. It
        // also guarantees that the loop ends.
        candidates.erase(candidates.begin() + index);
    }
    throw Exception(QStringLiteral("Es konnte kein Server zur Überprüfung des Gutscheins erreicht werden."));
}

} // namespace kvr
