#pragma once

// Asks the lab's order service how far an order has got.

#include <cstdint>

#include <QString>

namespace kvr {

class IHttpClient;

/// The processing state of an order at the lab.
enum class TAuftragServerStatus : std::uint8_t
{
    Unbekannt = 0,
    Upload = 1,
    UploadLaeuft = 2,
    AmServer = 3,
    ImLabor = 4,
    Ausgeliefert = 5,
    Storniert = 6,
    NichtGefunden = 7,
};

/// Asks the order service for the state of one order number; the history window shows it.
class TAuftragStatusQuery
{
public:
    /// Asks for `auftragNr` and sets Status. Network and parse errors reach the caller.
    void Execute(const QString& auftragNr);
    /// Asks through `client`, which another thread may cancel meanwhile.
    void Execute(const QString& auftragNr, IHttpClient& client);
    /// The request for `auftragNr` at the first configured server.
    static QString BuildUrl(const QString& auftragNr);

    TAuftragServerStatus Status() const { return m_status; }

    /// The state of the service's status text: "0" 1, "1" 2, "2" 3, "3" 4, "4" and "13" 5, "-1" 6,
    /// "-99" 7, anything else 0.
    static TAuftragServerStatus StatusFromCode(const QString& code);

private:
    TAuftragServerStatus m_status = TAuftragServerStatus::Unbekannt;
};

} // namespace kvr
