/*
 * Builds the about dialog in code: a heading with icon and product name, the build version, a
 * maker line, web and mail links, a library list and a close button. The links call a replaceable
 * opener instead of following their href. The language texts are applied last, and they set the
 * title, the close caption and the library line.
 */
#include "dlgabout.h"

#include "settings/loadsource.h"
#include "settings/textkeys.h"
#include "voltarisversion.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The href is only "#"; the click reaches the dialog through linkActivated, whose handler chooses
// the URL. The visible text is HTML-escaped, while the accessible name keeps the plain text.
QLabel* link(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(
        QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">%1</a>").arg(text.toHtmlEscaped()),
        parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setAccessibleName(text);
    return label;
}

} // namespace

TFormAbout::TFormAbout(const TLoadSource& texts, const QStringList& libraryVersions,
                       QWidget* parent)
    : QDialog(parent), m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    head->addWidget(Image1);
    ProductName = new QLabel(QStringLiteral("Voltaris"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = ProductName->font();
    productFont.setPointSize(20);
    productFont.setBold(true);
    productFont.setItalic(true);
    ProductName->setFont(productFont);
    ProductName->setStyleSheet(QStringLiteral("color: #008080"));
    head->addWidget(ProductName, 1);
    column->addLayout(head);

    Label6 = new QLabel(QStringLiteral("Version %1").arg(buildVersion()), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(Label6);
    Label5 = new QLabel(QStringLiteral("Voltaris bench supply software, made by the Voltaris "
                                       "project"),
                        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    column->addWidget(Label5);

    auto* links = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("Http:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = link(QString::fromLatin1(webAddress), QStringLiteral("Label3"), this);
    Label1 = new QLabel(QStringLiteral("Email:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label4 = link(QString::fromLatin1(mailAddress), QStringLiteral("Label4"), this);
    links->addWidget(Label2, 0, 0);
    links->addWidget(Label3, 0, 1);
    links->addWidget(Label1, 1, 0);
    links->addWidget(Label4, 1, 1);
    links->setColumnStretch(1, 1);
    column->addLayout(links);
    connect(Label3, &QLabel::linkActivated, this, &TFormAbout::Label3Click);
    connect(Label4, &QLabel::linkActivated, this, &TFormAbout::Label4Click);

    LabelLibraries = new QLabel(this);
    LabelLibraries->setObjectName(QStringLiteral("LabelLibraries"));
    LabelLibraries->setWordWrap(true);
    LabelLibraries->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The list is kept on the label as a property so ApplyLanguageTexts can rebuild the line with
    // the translated caption in front.
    LabelLibraries->setProperty("libraries", libraryVersions);
    column->addWidget(LabelLibraries);
    column->addStretch(1);

    TeThemeButton1 = new QPushButton(QStringLiteral("Close"), this);
    TeThemeButton1->setObjectName(QStringLiteral("TeThemeButton1"));
    connect(TeThemeButton1, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(TeThemeButton1, 0, Qt::AlignHCenter);

    ApplyLanguageTexts(texts);
    // Grows to at least 297 x 217 but keeps a larger size hint, then centres on the available area
    // of the dialog's screen when one is known.
    resize(sizeHint().expandedTo(QSize(297, 217)));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// An empty revision gives just the version, without parentheses.
QString TFormAbout::buildVersion()
{
    const QString revision = QStringLiteral(VOLTARIS_GIT_REVISION);
    const QString version = QStringLiteral(VOLTARIS_VERSION);
    return revision.isEmpty() ? version : QStringLiteral("%1 (%2)").arg(version, revision);
}

void TFormAbout::setUrlOpener(std::function<void(const QUrl&)> opener)
{
    m_openUrl = std::move(opener);
}

// The URL comes from webAddress, not from the label's href.
void TFormAbout::Label3Click()
{
    m_openUrl(QUrl(QString::fromLatin1(webAddress)));
}

void TFormAbout::Label4Click()
{
    // The mail scheme makes the desktop start a mail program instead of a browser.
    m_openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(mailAddress)));
}

// A menu caption ending in "..." loses the dots as window title, so "About..." becomes "About".
void TFormAbout::ApplyLanguageTexts(const TLoadSource& texts)
{
    QString title = texts.GetText(TextKey::HelpAboutItem);
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    setWindowTitle(title);
    // The close button is captioned with the shared Cancel text, matching its reject connection.
    TeThemeButton1->setText(texts.GetText(TextKey::CancelButton));
    const QStringList libraries = LabelLibraries->property("libraries").toStringList();
    // For libraries "A 1" and "B 2" the text becomes the translated caption, a space, then "A 1, B
    // 2"; an empty list leaves the caption and a trailing space.
    LabelLibraries->setText(texts.GetText(TextKey::AboutLibraries) + u' ' +
                            libraries.join(QStringLiteral(", ")));
}
