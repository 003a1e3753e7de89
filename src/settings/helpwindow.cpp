/*
 * Shows one HTML manual in a QTextBrowser beside a tree of its headings, with back, forward and
 * find-in-page controls. openManual sets the browser's source. Each source change, including back
 * and forward, rebuilds the tree from the loaded document's heading blocks, and each tree item
 * stores its heading's position so showTopic can scroll to it. Captions come from TLoadSource when
 * the window is built. The window size is read from a small file at construction and written back
 * each time the window is hidden.
 */
#include "helpwindow.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/programfolder.h"
#include "settings/loadsource.h"
#include "settings/textkeys.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Item data role under which each contents entry keeps the document position of its heading block.
constexpr int blockRole = Qt::UserRole;
const QSize defaultSize(900, 640);
// Smallest size a saved file may restore; smaller saved sizes fall back to defaultSize.
const QSize smallestSize(320, 240);

// Makes a named tool button with an icon from the parent's style and room for text; the find
// buttons later switch to icon only and carry their meaning in tooltips.
QToolButton* toolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

HelpWindow::HelpWindow(const TLoadSource& texts, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));

    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    ButtonBack = toolButton(this, QStringLiteral("ButtonBack"), QStyle::SP_ArrowBack);
    ButtonForward = toolButton(this, QStringLiteral("ButtonForward"), QStyle::SP_ArrowForward);
    ButtonBack->setShortcut(QKeySequence::Back);
    ButtonForward->setShortcut(QKeySequence::Forward);
    bar->addWidget(ButtonBack);
    bar->addWidget(ButtonForward);
    bar->addStretch(1);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setClearButtonEnabled(true);
    bar->addWidget(EditFind);
    ButtonFindPrevious = toolButton(this, QStringLiteral("ButtonFindPrevious"), QStyle::SP_ArrowUp);
    ButtonFindNext = toolButton(this, QStringLiteral("ButtonFindNext"), QStyle::SP_ArrowDown);
    ButtonFindPrevious->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ButtonFindNext->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addWidget(ButtonFindPrevious);
    bar->addWidget(ButtonFindNext);
    column->addLayout(bar);

    auto* splitter = new QSplitter(this);
    Contents = new QTreeWidget(splitter);
    Contents->setObjectName(QStringLiteral("Contents"));
    Contents->setColumnCount(1);
    Browser = new QTextBrowser(splitter);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Web and mail links leave the manual for the desktop's programs.
    Browser->setOpenExternalLinks(true);
    // The browser (index 1) takes the growth when the window widens; the initial 220 + 680 split
    // adds up to the 900-pixel default width.
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 680});
    column->addWidget(splitter, 1);

    connect(ButtonBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ButtonForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    // The history buttons follow the browser's history; they start disabled because a fresh
    // browser has nothing to go back or forward to.
    connect(Browser, &QTextBrowser::backwardAvailable, ButtonBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ButtonForward, &QToolButton::setEnabled);
    ButtonBack->setEnabled(false);
    ButtonForward->setEnabled(false);
    // Activation (Enter or double-click) and a single click both jump to the topic.
    connect(Contents, &QTreeWidget::itemActivated, this, &HelpWindow::showTopic);
    connect(Contents, &QTreeWidget::itemClicked, this, &HelpWindow::showTopic);
    connect(EditFind, &QLineEdit::returnPressed, this, [this] { findText(EditFind->text()); });
    connect(ButtonFindNext, &QToolButton::clicked, this, [this] { findText(EditFind->text()); });
    connect(ButtonFindPrevious, &QToolButton::clicked, this,
            [this] { findText(EditFind->text(), true); });
    // The platform's find key puts the cursor in the find field and selects its old text, so
    // typing replaces it.
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        EditFind->setFocus();
        EditFind->selectAll();
    });
    // Each new source, from openManual or from back and forward, brings a new document, so the
    // stored heading positions must be rebuilt.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { fillContents(); });

    // GetText throws VoltarisError for a missing key, so a text list without the help keys stops
    // construction here, before the size is restored.
    ApplyLanguageTexts(texts);
    restoreSize();
}

void HelpWindow::ApplyLanguageTexts(const TLoadSource& texts)
{
    setWindowTitle(texts.GetText(TextKey::HelpButton));
    Contents->setHeaderLabel(texts.GetText(TextKey::HelpContents));
    ButtonBack->setText(texts.GetText(TextKey::HelpBack));
    ButtonForward->setText(texts.GetText(TextKey::HelpForward));
    // The find field has no label of its own, so the same text serves as placeholder and
    // accessible name; the icon-only find buttons likewise carry their text only as tooltip and
    // accessible name.
    EditFind->setPlaceholderText(texts.GetText(TextKey::HelpFind));
    EditFind->setAccessibleName(texts.GetText(TextKey::HelpFind));
    ButtonFindPrevious->setToolTip(texts.GetText(TextKey::HelpFindPrevious));
    ButtonFindPrevious->setAccessibleName(texts.GetText(TextKey::HelpFindPrevious));
    ButtonFindNext->setToolTip(texts.GetText(TextKey::HelpFindNext));
    ButtonFindNext->setAccessibleName(texts.GetText(TextKey::HelpFindNext));
}

bool HelpWindow::openManual(const QString& path)
{
    const QFileInfo file(path);
    // Checked before any state changes, so a missing or unreadable file leaves the current manual,
    // path and history as they were.
    if (!file.isFile() || !file.isReadable())
        return false;
    m_path = file.absoluteFilePath();
    // Relative image and link names in the manual are resolved in the manual's own folder.
    Browser->setSearchPaths({file.absolutePath()});
    // History is cleared so back cannot return into a previously opened manual.
    Browser->clearHistory();
    Browser->setSource(QUrl::fromLocalFile(m_path));
    return true;
}

void HelpWindow::fillContents()
{
    Contents->clear();
    // The title (h1) and the topics (h2) are top-level entries; sections (h3) hang below their
    // topic.
    QTreeWidgetItem* topic = nullptr;
    // Example: headings h1 "Manual", h2 "Setup", h3 "Cables", h2 "Use" give top-level entries
    // Manual, Setup and Use, with Cables under Setup. An h3 before any h2 becomes top-level; h4
    // and deeper, and headings of only blanks, are skipped.
    for (QTextBlock block = Browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3 || block.text().trimmed().isEmpty())
            continue;
        QTreeWidgetItem* item = nullptr;
        if (level == 3 && topic)
            item = new QTreeWidgetItem(topic);
        else
            item = new QTreeWidgetItem(Contents);
        item->setText(0, block.text().trimmed());
        // The block's character position is what showTopic looks up; it holds only for this
        // document, which is why sourceChanged rebuilds the tree.
        item->setData(0, blockRole, block.position());
        if (level == 2)
            topic = item;
    }
    Contents->expandAll();
}

void HelpWindow::showTopic(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // findBlock returns the block containing the stored position; an item without data gives 0,
    // the first block.
    const QTextBlock block = Browser->document()->findBlock(item->data(0, blockRole).toInt());
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    Browser->setTextCursor(cursor);
    const QRectF where = Browser->document()->documentLayout()->blockBoundingRect(block);
    // Setting the cursor alone scrolls only as far as needed to show it; setting the scroll bar to
    // the block's top in document coordinates brings the heading to the top of the view.
    Browser->verticalScrollBar()->setValue(int(where.top()));
}

bool HelpWindow::findText(const QString& text, bool backwards)
{
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // QTextBrowser::find searches from the current cursor and selects the match, so repeated calls
    // step from one match to the next.
    if (Browser->find(text, flags))
        return true;
    // Wrap around: start again from the other end of the manual.
    QTextCursor cursor(Browser->document());
    // Example: searching backwards from the top finds nothing, so the cursor moves to the end and
    // the second find selects the last match. When this also fails, the cursor stays at that end.
    cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    Browser->setTextCursor(cursor);
    return Browser->find(text, flags);
}

void HelpWindow::restoreSize()
{
    QSize size = defaultSize;
    try {
        const QString saved = QString::fromLatin1(readWholeFile(userFile(sizeFileName)));
        // The file holds WIDTHxHEIGHT as saveSize writes it, for example "900x640".
        const QStringList parts = saved.trimmed().split(u'x');
        bool widthOk = false;
        bool heightOk = false;
        // value() gives an empty string for a missing part, whose toInt fails, so "900" alone is
        // rejected; "900x640x1" fails the parts count below.
        const QSize read(parts.value(0).toInt(&widthOk), parts.value(1).toInt(&heightOk));
        // Example: "200x640" is narrower than 320 and keeps the 900x640 default; each side must
        // lie between the smallest size and 16384.
        if (parts.size() == 2 && widthOk && heightOk && read.width() >= smallestSize.width() &&
            read.height() >= smallestSize.height() && read.width() <= 16384 &&
            read.height() <= 16384)
            size = read;
    } catch (const VoltarisError&) {
        // First start, or a file that cannot be read: the default size.
    }
    resize(size);
}

void HelpWindow::saveSize() const
{
    // Written as WIDTHxHEIGHT and a line feed, the form restoreSize parses.
    const QByteArray text = QByteArray::number(width()) + 'x' + QByteArray::number(height()) + '\n';
    try {
        writeFileAtomically(userFile(sizeFileName), text);
    } catch (const VoltarisError&) {
        // The size is a convenience; a read-only program folder only loses it.
    }
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // The size is saved each time the window hides, before the base class handles the event.
    saveSize();
    QWidget::hideEvent(event);
}
