#pragma once
// Command identifiers of the menus and the toolbar. Language resources, the
// menu localisation and the enable rules refer to commands by these numbers.

namespace Cmd {
enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileRecent = 57616,
    AppExit = 57665,
    EditAdd = 32771,
    EditDelete = 32772,
    EditRename = 32773,
    DealerInfo = 32774,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    EditUndo = 57643,
    EditRedo = 57644,
    DeviceRead = 32776,
    DeviceWrite = 32777,
    DeviceReset = 32778,
    Report = 32779,
    HelpContent = 32780,
    HelpPane = 32781,
    AppAbout = 57664,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    WindowCascade = 57650,
    WindowTile = 57651,
    // The safety net of reads and writes: Device > Backups..., the two
    // switches before and after a write, Help > Save Diagnostic Log...
    DeviceBackups = 32830,
    DeviceBackupBeforeWrite = 32831,
    DeviceVerifyAfterWrite = 32832,
    HelpDiagnosticLog = 32833,
    // Channel plans as channel lists: File > Export Channels..., Import Channels...
    FileExportChannels = 32834,
    FileImportChannels = 32835,
    // File > Compare With File..., Compare With Radio
    FileCompareFile = 32836,
    FileCompareRadio = 32837,
    // A shop's bench: Device > Program Many Radios..., Radio Register...
    DeviceProgramMany = 32838,
    DeviceRadioRegister = 32839,
};
} // namespace Cmd

struct LanguageCommand
{
    int command;
    const char *name;
};

// The language commands, in the order the Language menu lists them.
inline constexpr LanguageCommand kLanguageCommands[] = {
    {32797, "CaFrench"}, {32805, "Chinese"}, {32791, "Dutch"},   {32789, "English"}, {32799, "French"},
    {32788, "German"},   {32793, "Italian"}, {32795, "LaPortuguese"}, {32782, "LaSpanish"},
    {32783, "Polish"},   {32784, "Portuguese"}, {32785, "Russian"}, {32802, "Spanish"},
};
