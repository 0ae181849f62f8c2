#pragma once

// An option of an article with its values.

#include <utility>
#include <vector>

#include <QDomElement>
#include <QString>

namespace kvr {

/// One choosable value of an option: the code stored in positions and the text shown.
class TArtikelAuspraegungValue
{
public:
    TArtikelAuspraegungValue() = default;
    TArtikelAuspraegungValue(QString code, QString text) : m_code(std::move(code)), m_text(std::move(text)) {}

    const QString& Code() const { return m_code; }
    const QString& Text() const { return m_text; }

    void Assign(const TArtikelAuspraegungValue& other) { *this = other; }

private:
    QString m_code;
    QString m_text;
};

/// An option of an article (a finish, a correction choice, ...): its key, caption, preselected code and
/// the values to choose from.
class TArtikelAuspraegung
{
public:
    const QString& Type() const { return m_type; }
    void SetType(const QString& type) { m_type = type; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& Default() const { return m_default; }
    void SetDefault(const QString& code) { m_default = code; }
    const std::vector<TArtikelAuspraegungValue>& Values() const { return m_values; }

    void AddValue(const QString& code, const QString& text);
    void Assign(const TArtikelAuspraegung& other) { *this = other; }

    /// Reads an options element: "type" (required), "title" (default the type), "default", and one
    /// value per child element (its "type" attribute is the code, its text the value's text).
    void Load(const QDomElement& element);

    /// The value whose code equals `code` in any case; the last one when several match; null when none.
    const TArtikelAuspraegungValue* FindValue(const QString& code) const;
    /// The value whose text equals `text` in any case, the last one when several match; when none
    /// matches, null, or an error when `mustExist` is set.
    const TArtikelAuspraegungValue* FindValueByText(const QString& text, bool mustExist) const;

private:
    QString m_type;
    QString m_title;
    QString m_default;
    std::vector<TArtikelAuspraegungValue> m_values;
};

} // namespace kvr
