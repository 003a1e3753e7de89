/*
 * Builds the fill dialog: one labelled, non-negative entry in a row above a right-aligned "Ok"
 * button that accepts the dialog. The caller seeds the entry with setValue, runs the dialog and
 * reads value() after it is accepted. The text source is kept in m_texts, and ApplyLanguageTexts
 * reads it from there to replace the placeholder English texts with the language's texts.
 */
#include "dlgfixedselect.h"

#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "widgets/analogoutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormFixedSelect::TFormFixedSelect(const TLoadSource& texts, QWidget* parent)
    : QDialog(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("FormFixedSelect"));
    // Close is the only way out besides "Ok": no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    TeThemeLabelFillValue = new QLabel(QStringLiteral("FillValue"), this);
    TeThemeLabelFillValue->setObjectName(QStringLiteral("TeThemeLabelFillValue"));
    iAnalogOutputFixed = new AnalogOutput(this);
    iAnalogOutputFixed->setObjectName(QStringLiteral("iAnalogOutputFixed"));
    // Every column a fill can reach holds a magnitude; the grids read no sign either.
    iAnalogOutputFixed->setMinimum(0);
    iAnalogOutputFixed->setPrecision(4);
    TeThemeLabelFillValue->setBuddy(iAnalogOutputFixed);

    tbOk = new QPushButton(QStringLiteral("Ok"), this);
    tbOk->setObjectName(QStringLiteral("tbOk"));
    tbOk->setDefault(true);
    // Default and auto-default together let Enter pressed in the entry press "Ok".
    tbOk->setAutoDefault(true);
    connect(tbOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(TeThemeLabelFillValue);
    // Stretch factor 1 gives the entry the row's spare width, while the label keeps its natural
    // size.
    entryRow->addWidget(iAnalogOutputFixed, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(tbOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entryRow);
    layout->addLayout(buttonRow);

    ApplyLanguageTexts();
}

double TFormFixedSelect::value() const
{
    return iAnalogOutputFixed->value();
}

void TFormFixedSelect::setValue(double value)
{
    iAnalogOutputFixed->setValue(value);
}

void TFormFixedSelect::ApplyLanguageTexts()
{
    setWindowTitle(m_texts.GetText(TextKey::FillTitle));
    TeThemeLabelFillValue->setText(m_texts.GetText(TextKey::FillValueLabel));
    tbOk->setText(m_texts.GetText(TextKey::OkButton));
}
