#pragma once
// The main window: menu bar, toolbar, status bar and the area that holds the
// profile windows. Commands are actions that carry their command id. It
// decides which commands are enabled, routes the Edit commands to the focused
// text field or the navigation tree, runs the Device commands through the
// transfer runner, and hosts the cable monitor.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/CableStatus.h"
#include "radio/TransferMessage.h"
#include "radio/RadioRegister.h"
#include "radio/TransferProcedure.h"
#include "radio/TransferRunner.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class CCompareWindow;
class CDataItem;
class CDocumentManager;
class CDocumentWindow;
class CTarnCPSDoc;
class QMdiArea;
class QLabel;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    // The cable status is shared under the user's scope with every running
    // copy; tests keep to a scope of their own.
    explicit CMainFrame(QWidget *parent = nullptr, const QString &cableScope = CCableStatus::DefaultScope());
    ~CMainFrame() override;

    // Lays out the menu bar without a document (File, Edit, View, Device,
    // Help) or with documents (adding Report and Window, and Help Pane in View).
    void BuildMenus(bool withDocument);
    // Shown maximised, also where no window manager maximises it.
    void ShowMaximized();
    bool HasDocumentMenus() const { return m_documentMenus; }

    QAction *Action(int command) const { return m_actions.value(command); }
    // Every command's action.
    QList<QAction *> Actions() const { return m_actions.values(); }
    QMenu *EditMenu() const { return m_editMenu; }
    QMenu *LanguageMenu() const { return m_languageMenu; }
    QMenu *WindowMenu() const { return m_windowMenu; }
    QMdiArea *MdiArea() const { return m_mdiArea; }
    QToolBar *ToolBar() const { return m_toolBar; }

    bool HelpPaneFlag() const { return m_helpPane; }
    void SetHelpPaneFlag(bool on) { m_helpPane = on; }
    void SetCableStatusText(const QString &text);
    QString CableStatusText() const;
    QString MessageText() const;

    CDocumentManager &Documents() { return *m_documents; }
    CTransferRunner &Runner() { return m_runner; }
    CCableStatus &CableStatus() { return m_cableStatus; }
    VirtualCP &Image() { return m_image; }
    const CRadioIdentity &Identity() const { return m_identity; }

    // Recomputes every command's enabled state (focus, selection, clipboard,
    // documents, cable, tree flags).
    void UpdateCommandStates();
    // Stops the cable threads (each within 5 s) and any transfer; the window
    // can go then.
    void Shutdown();

    // Where Help > Save Diagnostic Log... writes: asked through a file
    // dialog unless a chooser is set (it gets the suggested path; an empty
    // answer cancels). For the tests.
    using PathChooser = std::function<QString(const QString &suggested)>;
    static void SetDiagnosticLogDialog(PathChooser chooser);
    // The file dialogs of Export Channels and Import Channels (tests).
    static void SetChannelListDialog(PathChooser chooser);
    // The file dialog of Compare With File (tests).
    static void SetCompareDialog(PathChooser chooser);
    // The window of the last comparison while it is open.
    CCompareWindow *CompareWindow() const;
    // The clipboard type of channels copied from the tree (their channel
    // list, as the plain text beside it holds too).
    static constexpr const char *kChannelsMimeType = "application/x-tarncps-channels";

signals:
    // The first profile window was shown (the menus with documents are set up).
    void FirstDocumentShown();

public Q_SLOTS:
    void OnSelectLanguage(const QString &language);
    void OnHelpContent();
    void OnAbout();
    void OnDealerInfo();
    void OnRead();
    void OnWrite();
    void OnReset();
    void OnReport();
    void OnCableReport(bool available, int count);
    void OnBackups();
    void OnSaveDiagnosticLog();
    void OnExportChannels();
    void OnImportChannels();
    void OnCompareWithFile();
    void OnCompareWithRadio();
    void OnProgramManyRadios();
    void OnRadioRegister();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *MakeAction(int command, int textId, const QKeySequence &keys = QKeySequence());
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateLanguageChecks();
    void UpdateRecentFiles();
    void OnWindowsChanged();
    // Ctrl+Tab / Ctrl+F6 between the profile windows, and their list in the
    // Window menu (made when the menu opens, the active one checked).
    void CreateWindowSwitching();
    void ListWindows();
    // Window > Cascade: every profile window two thirds of the area, overlapping.
    void CascadeWindows();
    void ConnectCommands();
    void RouteEditCommand(int command);
    // The active profile once the channel name being typed into its tree is
    // stored (and, for the second, the shown form's pending entry too);
    // nothing when there is none or an entry was refused.
    CTarnCPSDoc *ActiveDocumentWithLabelCommitted();
    CTarnCPSDoc *ActiveDocumentWithEntriesCommitted();
    // The same, when every channel's frequencies are within the radio's
    // limits (a write would be refused otherwise; the dealer is told).
    CTarnCPSDoc *ActiveDocumentReadyToWrite();
    void WatchFocus(QWidget *now);

    // Backups, the switches around a write, the diagnostic log (MainFrameSafety.cpp).
    void CreateSafetyCommands();
    void CreateChannelListCommands();
    QString ChooseChannelList(bool save, const QString &suggested);
    // Edit > Copy and Paste on the tree's channels (MainFrameChannels.cpp).
    static bool ClipboardHasChannels();
    void CopyChannels();
    void PasteChannels();
    // File > Compare With... (MainFrameCompare.cpp).
    void CreateCompareCommands();
    // Shows what differs between the window's profile and `other`.
    void ShowComparison(CDocumentWindow *window, const CDataItem &other, const QString &otherName);
    // After the read of Compare With Radio.
    void CompareReadImage();
    // Program Many Radios and the Radio Register (MainFrameBench.cpp).
    void CreateBenchCommands();
    // The serial number of the radio on the cable (identified now, with the
    // busy flags set); empty when no radio answers or the cable is not free.
    QString IdentifyRadioSerial();
    // A backup written back into a radio of another serial number is asked
    // about first (No the default): true to go on.
    bool ConfirmBackupRadio();

    // The Device commands (MainFrameDevice.cpp).
    void StartOperation(OperationKind kind);
    void SetUpProcedure();
    // The progress dialog, as the procedure's transfer.
    TransferOutcome ShowTransfer(TransferStep step, VirtualCP &image);
    void OnProcedureFinished(const ProcedureOutcome &outcome);
    void UseReadImage();

    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_messagePane = nullptr;
    QLabel *m_cablePane = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_deviceMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QHash<int, QAction *> m_actions;
    bool m_documentMenus = false;
    bool m_helpPane = false;
    QString m_selectedLanguage;

    std::unique_ptr<CDocumentManager> m_documents;
    QPointer<QWidget> m_watchedField;

    // The radio: the cable status shared with every running copy, the runner
    // of the procedures, the image and identity record of the last transfer.
    CCableStatus m_cableStatus;
    CTransferRunner m_runner;
    // Every read and write: identified, checked, transferred and recorded.
    CRadioRegister m_register;
    CTransferProcedure m_procedure;
    VirtualCP m_image;
    CRadioIdentity m_identity;
    // The serial number of the radio on the cable, read with the identify
    // step of a backup's write and before the Backups dialog opens.
    QByteArray m_radioSerial;
    // The radio a backup being written back was taken from (its folder
    // name); empty for any other write.
    QString m_backupSerial;
    OperationKind m_operation = OperationKind::None;
    bool m_deviceFlag = false;     // Read and Reset, from the cable monitor's report
    bool m_countMessageOpen = false;
    bool m_transferDialogOpen = false;
    bool m_transferShown = false;    // the progress dialog opened for this command
    bool m_transferAccepted = false; // and was closed with OK
    bool m_shutDown = false;
    // A read of Compare With Radio: compared with this window's profile.
    QPointer<CDocumentWindow> m_compareTarget;
    bool m_compareRead = false;
    QPointer<CCompareWindow> m_compareWindow;
};
