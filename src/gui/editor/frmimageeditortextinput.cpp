#include "gui/editor/frmimageeditortextinput.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "system/exception.h"

namespace kvr {

namespace {

struct TNamedColour
{
    const char* name;
    Qt::GlobalColor colour;
};

constexpr TNamedColour kColours[] = {
    {"Schwarz", Qt::black},     {"Weiß", Qt::white},          {"Rot", Qt::red},
    {"Grün", Qt::green},        {"Blau", Qt::blue},           {"Gelb", Qt::yellow},
    {"Grau", Qt::gray},         {"Türkis", Qt::cyan},         {"Violett", Qt::magenta},
    {"Dunkelrot", Qt::darkRed}, {"Dunkelblau", Qt::darkBlue},
};

QToolButton* MakeButton(QWidget* parent, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

QList<int> TFrmImageEditorTextInput::FontSizes()
{
    QList<int> sizes;
    for (int size = 30; size <= 150; ++size) {
        const int step = size < 38 ? 2 : (size <= 56 ? 8 : (size <= 96 ? 16 : 24));
        if (size % step == 0)
            sizes.append(size);
    }
    return sizes;
}

TFrmImageEditorTextInput::TFrmImageEditorTextInput(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Texteingabe"));
    m_edtTextInput = new QPlainTextEdit(this);
    m_edtTextInput->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edtTextInput->installEventFilter(this);
    m_cbxFont = new QFontComboBox(this);
    m_cbxFont->setFontFilters(QFontComboBox::ScalableFonts);
    m_cbxFont->setCurrentFont(QFont(QStringLiteral("Arial")));
    m_cbxColor = new QComboBox(this);
    for (const auto& colour : kColours)
        m_cbxColor->addItem(QString::fromUtf8(colour.name), QColor(colour.colour));
    m_cbxFontSize = new QComboBox(this);
    m_cbxFontSize->setEditable(true);
    m_cbxFontSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}")), m_cbxFontSize));
    for (const int size : FontSizes())
        m_cbxFontSize->addItem(QString::number(size));
    m_cbxFontSize->setCurrentIndex(2);
    m_btnAlignLeft = MakeButton(this, QStringLiteral("◧"), QStringLiteral("Linksbündig"));
    m_btnAlignCenter = MakeButton(this, QStringLiteral("▣"), QStringLiteral("Zentriert"));
    m_btnAlignRight = MakeButton(this, QStringLiteral("◨"), QStringLiteral("Rechtsbündig"));
    m_btnFontDirectionBottomUp = MakeButton(this, QStringLiteral("↑"), QStringLiteral("von unten nach oben"));
    m_btnFontDirectionUpBottom = MakeButton(this, QStringLiteral("↓"), QStringLiteral("von oben nach unten"));
    m_btnApply = new QPushButton(QStringLiteral("Text übernehmen"), this);
    m_btnCancel = new QPushButton(QStringLiteral("Texteingabe abbrechen"), this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(m_cbxFont, 1);
    choices->addWidget(m_cbxColor);
    choices->addWidget(m_cbxFontSize);
    auto* alignment = new QHBoxLayout;
    for (QToolButton* button : {m_btnAlignLeft, m_btnAlignCenter, m_btnAlignRight, m_btnFontDirectionBottomUp,
                                m_btnFontDirectionUpBottom})
        alignment->addWidget(button);
    alignment->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnApply);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(alignment);
    layout->addWidget(m_edtTextInput, 1);
    layout->addLayout(buttons);
    resize(420, 240);

    const auto alignWith = [this](int value) {
        return [this, value] { GuardEntry([this, value] { SetAlignment(value); }); };
    };
    const auto directWith = [this](int value) {
        return [this, value] { GuardEntry([this, value] { SetDirection(value); }); };
    };
    connect(m_btnAlignLeft, &QToolButton::clicked, this, alignWith(TImageEditorTextSettings::AlignLeft));
    connect(m_btnAlignCenter, &QToolButton::clicked, this, alignWith(TImageEditorTextSettings::AlignCenter));
    connect(m_btnAlignRight, &QToolButton::clicked, this, alignWith(TImageEditorTextSettings::AlignRight));
    connect(m_btnFontDirectionBottomUp, &QToolButton::clicked, this,
            directWith(TImageEditorTextSettings::BottomUp));
    connect(m_btnFontDirectionUpBottom, &QToolButton::clicked, this,
            directWith(TImageEditorTextSettings::TopDown));
    const auto change = [this] { GuardEntry([this] { FireChange(); }); };
    connect(m_cbxFont, &QFontComboBox::currentFontChanged, this, change);
    connect(m_cbxColor, &QComboBox::currentIndexChanged, this, change);
    connect(m_cbxFontSize, &QComboBox::currentTextChanged, this, change);
    connect(m_btnApply, &QPushButton::clicked, this, [this] { GuardEntry([this] { Accept(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmImageEditorTextInput::GetFontSize() const
{
    const QString text = m_cbxFontSize->currentText();
    return text.isEmpty() ? 30 : text.toInt();
}

void TFrmImageEditorTextInput::SelectFontSizeAtMost(int size)
{
    int best = -1;
    for (int i = 0; i < m_cbxFontSize->count(); ++i)
        if (m_cbxFontSize->itemText(i).toInt() <= size)
            best = i;
    if (best >= 0)
        m_cbxFontSize->setCurrentIndex(best);
}

void TFrmImageEditorTextInput::RestoreSettings()
{
    const TImageEditorTextSettings& remembered = TImageEditorTextSettings::Remembered();
    if (remembered.fontName.isEmpty())
        return;
    QFont font(remembered.fontName);
    font.setBold(remembered.bold);
    font.setItalic(remembered.italic);
    m_cbxFont->setCurrentFont(font);
    SelectFontSizeAtMost(remembered.size);
    const int colour = m_cbxColor->findData(remembered.colour);
    if (colour >= 0)
        m_cbxColor->setCurrentIndex(colour);
    m_alignment = remembered.alignment;
    m_direction = remembered.direction;
}

QStringList TFrmImageEditorTextInput::Lines() const
{
    return m_edtTextInput->toPlainText().split(QLatin1Char('\n'));
}

bool TFrmImageEditorTextInput::TextFocused() const
{
    return m_edtTextInput->hasFocus();
}

TImageEditorTextSettings TFrmImageEditorTextInput::Settings() const
{
    TImageEditorTextSettings settings;
    const QFont font = m_cbxFont->currentFont();
    settings.fontName = font.family();
    settings.bold = font.bold();
    settings.italic = font.italic();
    settings.size = GetFontSize();
    settings.colour = m_cbxColor->currentData().value<QColor>();
    settings.alignment = m_alignment;
    settings.direction = m_direction;
    return settings;
}

void TFrmImageEditorTextInput::SetAlignment(int alignment)
{
    m_alignment = static_cast<unsigned char>(alignment);
    m_direction = TImageEditorTextSettings::Horizontal;
    m_edtTextInput->setFocus();
    FireChange();
}

void TFrmImageEditorTextInput::SetDirection(int direction)
{
    m_direction = static_cast<unsigned char>(direction);
    m_alignment = TImageEditorTextSettings::AlignLeft;
    m_edtTextInput->setFocus();
    FireChange();
}

void TFrmImageEditorTextInput::FireChange()
{
    if (OnChange)
        OnChange();
}

void TFrmImageEditorTextInput::Accept()
{
    TImageEditorTextSettings::Remembered() = Settings();
    accept();
}

bool TFrmImageEditorTextInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtTextInput) {
        if (event->type() == QEvent::KeyPress) {
            // Typing always appends.
            m_edtTextInput->moveCursor(QTextCursor::End);
        } else if (event->type() == QEvent::KeyRelease) {
            const bool escape = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
            GuardEntry([this, escape] {
                if (escape)
                    m_btnCancel->click();
                else
                    FireChange();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvr
