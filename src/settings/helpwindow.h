#pragma once

#include <QSize>
#include <QWidget>

class TLoadSource;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The help window: one HTML manual with its table of contents (from the manual's headings),
// back and forward, and find in page. It keeps its size in a small file of the program folder
// for the next start.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* sizeFileName = "HelpWindow.ini";

    explicit HelpWindow(const TLoadSource& texts, QWidget* parent = nullptr);

    // Loads the manual (an HTML file) and shows its first topic; the images it names are looked
    // for beside it. Returns false, leaving the window as it was, when the file cannot be read.
    bool openManual(const QString& path);
    QString manualPath() const { return m_path; }

    // Selects the next (or, backwards, the previous) place where the text occurs, wrapping
    // around at the end of the manual. False when the text is nowhere in it.
    bool findText(const QString& text, bool backwards = false);

    QTreeWidget* Contents = nullptr;
    QTextBrowser* Browser = nullptr;
    QToolButton* ButtonBack = nullptr;
    QToolButton* ButtonForward = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* ButtonFindNext = nullptr;
    QToolButton* ButtonFindPrevious = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyLanguageTexts(const TLoadSource& texts);
    void fillContents();
    void showTopic(QTreeWidgetItem* item);
    void restoreSize();
    void saveSize() const;

    QString m_path;
};
