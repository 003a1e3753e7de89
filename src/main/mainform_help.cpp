// The main window's help menu: the manual of the current language and the about box.
#include "mainform.h"

#include "platform/programfolder.h"
#include "settings/dlgabout.h"
#include "settings/helpwindow.h"
#include "settings/loadsource.h"

#include <QFileInfo>

void TFormmain::MenuHelpConnextClick()
{
    // Each language has its own manual, named after the language like its text file.
    const QString path = shippedFile(LanguageName + QStringLiteral(".html"));
    if (!QFileInfo(path).isFile())
        return;
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(*m_loadSource, this);
    if (m_helpWindow->manualPath() != QFileInfo(path).absoluteFilePath() &&
        !m_helpWindow->openManual(path))
        return;
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void TFormmain::MenuHelpAboutClick()
{
    if (!m_aboutBox)
        return;
    // Modal without a nested event loop: polls and replies go on while the box is open.
    m_aboutBox->open();
}
