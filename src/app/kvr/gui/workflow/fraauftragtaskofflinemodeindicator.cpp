/*
 * Keeps the visibility of the offline help buttons equal to the customer's IsEmpty, through the
 * command controller. The constructor only subscribes to the customer's changes, so the owner
 * calls Update once the frames are registered. Both the controller and a non-null customer must
 * outlive this object.
 */
#include "app/kvr/gui/workflow/fraauftragtaskofflinemodeindicator.h"

#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"
#include "app/kvr/settings/user/kvruser.h"
#include "system/exception.h"

namespace kvr {

TFraAuftragTaskOfflineModeIndicator::TFraAuftragTaskOfflineModeIndicator(TFraCommandControllerKvr& controller,
                                                                         TKvrUser* customer)
    : m_controller(controller), m_customer(customer)
{
    if (m_customer)
        m_customer->Changed().Attach(
            TNotifyEvent::Bind(this, &TFraAuftragTaskOfflineModeIndicator::CustomerChanged));
}

TFraAuftragTaskOfflineModeIndicator::~TFraAuftragTaskOfflineModeIndicator()
{
    if (m_customer)
        GuardEntry([this] {
            // The detached binding names the same object and method as the attached one.
            m_customer->Changed().Detach(
                TNotifyEvent::Bind(this, &TFraAuftragTaskOfflineModeIndicator::CustomerChanged));
        });
}

void TFraAuftragTaskOfflineModeIndicator::Update()
{
    if (m_customer)
        m_controller.SetHelpOfflineModeVisible(m_customer->IsEmpty());
}

void TFraAuftragTaskOfflineModeIndicator::CustomerChanged(void*)
{
    Update();
}

} // namespace kvr
