#pragma once

// The offline-mode help button of the program-wide commands.

namespace kvr {

class TFraCommandControllerKvr;
class TKvrUser;

/// Shows the offline-mode help buttons while the customer has no e-mail address, following every
/// change of the customer.
class TFraAuftragTaskOfflineModeIndicator
{
public:
    /// `customer` may be null (no settings): the buttons then stay as the skin has them.
    TFraAuftragTaskOfflineModeIndicator(TFraCommandControllerKvr& controller, TKvrUser* customer);
    ~TFraAuftragTaskOfflineModeIndicator();
    TFraAuftragTaskOfflineModeIndicator(const TFraAuftragTaskOfflineModeIndicator&) = delete;
    TFraAuftragTaskOfflineModeIndicator& operator=(const TFraAuftragTaskOfflineModeIndicator&) = delete;

    void Update();

private:
    void CustomerChanged(void* sender);

    TFraCommandControllerKvr& m_controller;
    TKvrUser* m_customer = nullptr;
};

} // namespace kvr
