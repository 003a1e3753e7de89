#pragma once

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <functional>

class TLoadSource;
class QLabel;
class QPushButton;

// The about box: product name, version of this build, the maker and its web and mail links,
// and the versions of Qt and the libraries the program runs on.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* webAddress = "https://voltaris.example.org";
    static constexpr const char* mailAddress = "support@voltaris.example.org";

    // libraryVersions: one "name version" line per library, shown below the maker line.
    TFormAbout(const TLoadSource& texts, const QStringList& libraryVersions,
               QWidget* parent = nullptr);

    // "0.1.0" or, built from a git checkout, "0.1.0 (g1a2b3c4)".
    static QString buildVersion();

    // Opens a link with the desktop's handler; tests replace it. The result is not checked.
    void setUrlOpener(std::function<void(const QUrl&)> opener);

    void Label3Click();
    void Label4Click();

    QLabel* Image1 = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LabelLibraries = nullptr;
    QPushButton* TeThemeButton1 = nullptr;

private:
    void ApplyLanguageTexts(const TLoadSource& texts);

    std::function<void(const QUrl&)> m_openUrl;
};
