#pragma once

// The customer of the edition: address, delivery address, contact and user-service login.

#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include "system/notifyeventlist.h"

namespace kvr {

/// The customer's answer to the newsletter question.
enum class TNewsletterChoice : quint8
{
    No = 0,
    Yes = 1,
    NotChosen = 255,
};

/// The user element of user.xml. Without an e-mail address the program works offline.
class TKvrUser
{
public:
    TKvrUser() = default;
    TKvrUser(const TKvrUser&) = delete;
    TKvrUser& operator=(const TKvrUser&) = delete;

    /// Attributes firstRun and synchronizationRequired, then the children name, street, country, zip,
    /// city, delivery (optional as a whole), phone, mobile, email, membernumber, password, newsletter.
    void ReadXml(const QDomElement& user);
    /// Writes every value; the delivery element only when the document has one.
    void WriteXml(QDomElement& user) const;

    const QString& Email() const { return m_email; }
    /// Stores a different address and notifies Changed; the same address (compared exactly) changes nothing.
    void SetEmail(const QString& email);
    const QString& MemberNumber() const { return m_memberNumber; }
    /// Stores the number; a different number while an e-mail address is set requires a synchronisation.
    void SetMemberNumber(const QString& memberNumber);
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    TNewsletterChoice Newsletter() const { return m_newsletter; }
    void SetNewsletter(TNewsletterChoice choice) { m_newsletter = choice; }
    /// No e-mail address: the offline mode.
    bool IsEmpty() const { return m_email.isEmpty(); }

    /// Notified when the e-mail address changes.
    TNotifyEventList& Changed() { return m_changed; }

    /// "true" yes, "false" no (ignoring case), anything else not chosen.
    static TNewsletterChoice NewsletterFromText(const QString& text);
    /// "true", "false" or empty.
    static QString NewsletterToText(TNewsletterChoice choice);

    QString Name;
    QString Street;
    QString Country;
    QString Zip;
    QString City;
    bool DeliveryActive = false;
    QString DeliveryName;
    QString DeliveryStreet;
    QString DeliveryCountry;
    QString DeliveryZip;
    QString DeliveryCity;
    QString Phone;
    QString Mobile;
    /// True until the first configuration is done.
    bool FirstRun = false;
    /// The customer data changed since the last registration with the lab's user service.
    bool SynchronizationRequired = false;

private:
    QString m_email;
    QString m_memberNumber;
    QString m_password;
    TNewsletterChoice m_newsletter = TNewsletterChoice::NotChosen;
    TNotifyEventList m_changed;
};

} // namespace kvr
