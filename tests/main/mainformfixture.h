/*
 * A test harness that runs the main window out of a temporary program folder, on a virtual clock,
 * with a RecordingLink or, after useRealLink(), a real AmperoOcx over a port table. The
 * constructor sets the program folder and writes the English language file and a one-row
 * PowerType.dat there. deps() hands the form the fixture's members, and routes every dialog and
 * file question through a settable function. create() builds the form and then its four dialogs,
 * which need the form's load source. useRealLink() must come before create(), because deps() reads
 * realLink only when the form is built.
 */
#pragma once

#include "testsupport.h"

#include "link/amperoocx.h"
#include "link/porttable.h"
#include "support/faultysupply.h"
#include "support/recordinglink.h"
#include "main/mainform.h"
#include "session/instrumentsession.h"
#include "platform/clock.h"
#include "platform/portprobe.h"
#include "platform/programfolder.h"
#include "sequencing/dlgfastkey.h"
#include "sequencing/dlgfixedselect.h"
#include "sequencing/dlgscanvoltage.h"
#include "settings/dlgconfigsys.h"
#include "settings/loadsource.h"
#include "settings/powertypes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Ports for tests: a set of existing ports, some of them busy.
class FakePorts : public PortProbe
{
public:
    // Ports 1 to 3 exist by default; a port listed in busy still exists, but portIsFree reports it
    // as taken.
    QList<int> existing{1, 2, 3};
    QList<int> busy;
    bool portExists(int n) const override { return existing.contains(n); }
    bool portIsFree(int n) const override { return existing.contains(n) && !busy.contains(n); }
};

// The six maxima are copied in the order given; precision is 3 unless stated.
inline TPowerType powerType(const QString& name, std::array<double, 6> maxima, quint8 precision = 3)
{
    TPowerType row;
    row.Name = name;
    std::copy(maxima.begin(), maxima.end(), row.maxima);
    row.Precision = precision;
    return row;
}

// A main window in a program folder of its own, on virtual time, talking to a RecordingLink.
struct MainFormFixture
{
    // Members are destroyed in reverse order, so the folder is removed after everything that may
    // still hold files in it.
    QTemporaryDir folder;
    VirtualClock clock;
    // The link is built on the clock, so clock must be declared before it.
    RecordingLink link{clock};
    FakePorts ports;
    QStringList errors;
    // Stands in for the modal run of the configuration dialog when set.
    std::function<int(TFormConfigSys&)> execConfigDialog;
    // What the file dialogs answer, and the answer to "close without saving?".
    QString saveFileChoice;
    QString openFileChoice;
    // When unset, every "close without saving?" question is answered yes.
    std::function<bool(const QString&)> confirmCloseUnsaved;
    // The real link control over the default port table, when useRealLink() was called; its
    // simulated supply on COM1 takes injected faults.
    std::unique_ptr<PortTable> realPorts;
    // realLink keeps a reference to *realPorts, so realPorts is declared first and outlives it.
    std::unique_ptr<AmperoOcx> realLink;
    std::unique_ptr<TFormmain> form;
    std::unique_ptr<TFormFastKey> fastKeyDialog;
    std::unique_ptr<TFormScanVoltage> scanPlot;
    std::unique_ptr<TFormConfigSys> configDialog;
    std::unique_ptr<TFormFixedSelect> fillDialog;
    std::function<int(TFormFastKey&)> execFastKeyDialog;
    std::function<int(TFormFixedSelect&)> execFillDialog;

    // The program folder is set first, so every programFile() below resolves inside the temporary
    // folder.
    MainFormFixture()
    {
        setProgramFolder(folder.path());
        TLoadSource english;
        english.LoadBuiltInEnglish();
        writeTestFile(programFile("English (United States)"), writeLanguageTexts(english.Texts));
        // The default model row matches the "VLT3303" in startConnected()'s default identity.
        setPowerTypes({powerType("VLT3303", {30, 3, 30, 3, 5, 3})});
    }
    // Destroys the dialogs before the form that holds pointers to them, and all of them before the
    // links, ports and clock they were built on.
    ~MainFormFixture()
    {
        fillDialog.reset();
        configDialog.reset();
        scanPlot.reset();
        fastKeyDialog.reset();
        form.reset();
    }

    // COM1 of the table gets a FaultySupply on the fixture's clock, so tests can inject faults
    // into the real link.
    AmperoOcx& useRealLink()
    {
        realPorts = std::make_unique<PortTable>();
        realPorts->setPort(1, [](Clock& c) { return std::make_unique<FaultySupply>(c); });
        realLink = std::make_unique<AmperoOcx>(clock, *realPorts);
        return *realLink;
    }

    void setPowerTypes(const QList<TPowerType>& rows)
    {
        writeTestFile(programFile("PowerType.dat"), writePowerTypes(rows));
    }

    MainFormDeps deps()
    {
        MainFormDeps d;
        d.clock = &clock;
        // The casts give both branches of the conditional one common pointer type.
        d.link = realLink ? static_cast<InstrumentLink*>(realLink.get()) : &link;
        d.ports = realPorts ? static_cast<const PortProbe*>(realPorts.get()) : &ports;
        d.showError = [this](const QString& message) { errors << message; };
        d.execConfigDialog = [this](TFormConfigSys& dialog) {
            // With no script set, the dialog counts as cancelled.
            return execConfigDialog ? execConfigDialog(dialog) : int(QDialog::Rejected);
        };
        d.execFastKeyDialog = [this](TFormFastKey& dialog) {
            return execFastKeyDialog ? execFastKeyDialog(dialog) : int(QDialog::Rejected);
        };
        d.execFillDialog = [this](TFormFixedSelect& dialog) {
            return execFillDialog ? execFillDialog(dialog) : int(QDialog::Rejected);
        };
        // The title and filter arguments are ignored; an empty choice string is passed through as
        // it is.
        d.chooseSaveFile = [this](const QString&, const QString&) { return saveFileChoice; };
        d.chooseOpenFile = [this](const QString&, const QString&) { return openFileChoice; };
        d.confirmCloseUnsaved = [this](const QString& message) {
            return confirmCloseUnsaved ? confirmCloseUnsaved(message) : true;
        };
        return d;
    }

    // The form is created first because each dialog is built from form->loadSource();
    // configuration errors land in the same errors list as the form's.
    TFormmain& create()
    {
        form = std::make_unique<TFormmain>(deps());
        fastKeyDialog = std::make_unique<TFormFastKey>(form->loadSource());
        form->setFastKeyDialog(fastKeyDialog.get());
        scanPlot = std::make_unique<TFormScanVoltage>(clock, form->loadSource());
        form->setScanPlotWindow(scanPlot.get());
        configDialog = std::make_unique<TFormConfigSys>(form->loadSource());
        configDialog->setErrorHandler([this](const QString& message) { errors << message; });
        form->setConfigDialog(configDialog.get());
        fillDialog = std::make_unique<TFormFixedSelect>(form->loadSource());
        form->setFillDialog(fillDialog.get());
        return *form;
    }

    // Creates and shows the window; nothing has been sent but PrepareLink.
    TFormmain& start()
    {
        create();
        form->show();
        return *form;
    }

    // Starts, lets the first tick make a connection attempt and answers it with an identity.
    TFormmain& startConnected(const QString& identity = "37:Sim,VLT3303,SN1,1.0")
    {
        start();
        // Without the 500 ms nothing has been asked yet, and the identity would answer nothing;
        // clear() then drops the start-up calls, so tests see only what follows.
        clock.advance(500);
        reply(identity);
        link.clear();
        return *form;
    }

    void reply(const QString& text)
    {
        link.deliver(text);
        // A zero advance runs what is already due, so the reply has been handled by the time the
        // test checks it.
        clock.advance(0);
    }

    QString status(int panel) const { return form->statusPanels[panel]->text(); }

    // Looks up language text by its number, so tests compare against the loaded texts rather than
    // literals; needs create() first.
    QString text(int key) const { return form->loadSource().GetText(key); }
};
